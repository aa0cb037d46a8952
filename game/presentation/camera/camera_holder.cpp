/*
 * Settles the rig's camera when the component wakes: an authored camera is kept, otherwise the
 * children are searched, inactive ones included.
 */
#include "game/presentation/camera/camera_holder.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"

namespace game {

void CameraHolder::Awake() {
  if (!mainCamera) mainCamera = gameObject().GetComponentInChildren<vl::Camera>(/*includeInactive=*/true);
}

VL_REGISTER(CameraHolder) {
  vl::ComponentClass<CameraHolder>("CameraHolder").Field("mainCamera", &CameraHolder::mainCamera);
}

}  // namespace game
