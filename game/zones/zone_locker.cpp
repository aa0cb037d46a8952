#include "game/zones/zone_locker.h"

#include "engine/core/registry.h"

namespace game {

void ZoneLocker::CheckIsLocked(bool withCameraReplace) {
  ++checkCount_;
  lastCameraShowAllowed_ = withCameraReplace;
}

void ZoneLocker::SetupBuildingsVisual() { ++visualSetups_; }

VL_REGISTER(ZoneLocker) {
  vl::ComponentClass<ZoneLocker>("ZoneLocker").Field("isLocked", &ZoneLocker::isLocked);
}

}  // namespace game
