/*
 * Registers both tuning structs by field name; FovSettings is described first because
 * CameraSettings holds one by value as its fov field, so the two records nest.
 */
#include "game/presentation/camera/camera_settings.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(CameraSettings) {
  vl::Record<FovSettings>("FovSettings")
      .Field("startFov", &FovSettings::startFov)
      .Field("deathFov", &FovSettings::deathFov)
      .Field("winFov", &FovSettings::winFov)
      .Field("storeFov", &FovSettings::storeFov);
  vl::Record<CameraSettings>("CameraSettings")
      .Field("speed", &CameraSettings::speed)
      .Field("offset", &CameraSettings::offset)
      .Field("fov", &CameraSettings::fov);
}

}  // namespace game
