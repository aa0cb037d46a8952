#pragma once
// CameraHolder: names the rig's camera, so that others reach it without searching the rig.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Camera;
}

namespace game {

class CameraHolder : public vl::Component {
 public:
  vl::Ref<vl::Camera> mainCamera;  // the camera the rig carries; found among the children when unset

  vl::Camera* MainCamera() const { return mainCamera.Get(); }
  void Awake() override;
};

}  // namespace game
