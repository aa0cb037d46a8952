/*
 * Decides whether a plot is locked, offered or bought, and switches the plot's objects to match.
 * CheckIsLocked compares the player's progress with unlockValue, sets isLocked and ends in
 * SetupBuildingsVisual. Whether the plot is bought is not stored here but read from the ZoneSaler,
 * which calls CheckIsLocked again after a sale attempt. PlayerEnterZone and PlayerLeaveZone repeat
 * the check, drive the shared zone panel and manage the vehicle's single link to a plot. When the
 * camera shows the unlock, the unlocking waits for OnCameraVisitDone.
 */
#include "game/zones/zone_locker.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/player_stats.h"
#include "game/zones/gui_zone_info.h"
#include "game/zones/zone_camera.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_saler.h"

namespace game {
namespace {

// Accepts a null object, and calls SetActive only on a real change, so repeating a check with the
// same result switches nothing.
void Show(vl::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void ZoneLocker::Awake() {
  if (!zoneSaler) zoneSaler = gameObject().GetComponent<ZoneSaler>();
}

// Tests the size, prefix and suffix of the kept text rather than building a new key to compare
// with. A lockerId of "Null" gives "Null_key".
const std::string& ZoneLocker::GetPrefsKey() const {
  constexpr std::string_view kSuffix = "_key";
  const std::string_view key = prefsKey_;
  if (key.size() != lockerId.size() + kSuffix.size() || !key.starts_with(lockerId) ||
      !key.ends_with(kSuffix)) {
    prefsKey_ = lockerId;
    prefsKey_ += kSuffix;
  }
  return prefsKey_;
}

// PlayerEnterZone turns away a vehicle that still has a link, so a plot destroyed while linked
// must clear it, or the vehicle could enter no other plot.
void ZoneLocker::OnDestroy() {
  if (PlayerController* vehicle = ZoneVehicle();
      vehicle && vehicle->GetCurrentZoneLocker<ZoneLocker>() == this)
    vehicle->SetCurrentZoneLocker<ZoneLocker>(nullptr);
}

bool ZoneLocker::GetIsBought() const {
  const ZoneSaler* saler = zoneSaler.Get();
  return saler && saler->GetIsSaled();
}

void ZoneLocker::CheckIsLocked(bool withCameraReplace) {
  if (!GetIsBought()) {
    int32_t current = 0;
    switch (unlockType) {
      case UNLOCK_TYPE::COMPLETED_LEVELS:
        current = PlayerStats::GetWinsCount();
        // With unlockValue 3 the label reads "LEVEL 4", the level that follows three wins.
        if (vl::UiText* label = lockedHeaderLabel.Get())
          label->text = "LEVEL " + std::to_string(unlockValue + 1);
        break;
      case UNLOCK_TYPE::STARS:
        current = 0;
        if (vl::UiText* label = lockedHeaderLabel.Get()) label->text = "STARS 0";
        vl::Log("stars unlock type not fully implemented");
        break;
      default:
        throw std::out_of_range("ZoneLocker: unknown unlock type");
    }
    currentValue = current;
    // With unlockValue 3, 2 wins lock the zone and 4 unlock it at once; exactly 3 is the case that
    // can lead to a camera visit.
    if (current != unlockValue) {
      isLocked = current < unlockValue;
    } else if (!withCameraReplace || isCameraAlreadyReplaced) {
      if (!cameraShowPending_) isLocked = false;
    } else if (IZoneCamera* camera = engine().Get<IZoneCamera>()) {
      // Both flags are set before the visit is queued: a check made while it is pending, such as
      // the one in PlayerEnterZone, then neither queues a second visit nor unlocks the zone ahead
      // of the camera.
      isCameraAlreadyReplaced = true;
      cameraShowPending_ = true;
      camera->QueueZoneVisit(
          transform().position() + cameraLookOffset, 1.0f, [this] { OnCameraVisitDone(); }, this);
    } else {
      // No camera to show it with: the show is skipped, the unlock is not.
      isCameraAlreadyReplaced = true;
      isLocked = false;
    }
  } else {
    isLocked = false;
  }
  SetupBuildingsVisual();
}

void ZoneLocker::OnCameraVisitDone() {
  cameraShowPending_ = false;
  if (vl::GameObject* effect = buildedParticleSystem.Get()) effect->SetActive(true);
  isLocked = false;
  SetupBuildingsVisual();
}

// The three conditions exclude each other, so one of the three looks is on at a time. The header
// label follows the locked look.
void ZoneLocker::SetupBuildingsVisual() {
  const bool bought = GetIsBought();
  Show(visualBuildingTrans.Get(), bought);
  Show(shadowBuildingTrans.Get(), !bought && !isLocked);
  Show(notBuildedBuildingTrans.Get(), !bought && isLocked);
  if (vl::UiText* label = lockedHeaderLabel.Get()) Show(&label->gameObject(), !bought && isLocked);
}

void ZoneLocker::PlayerEnterZone() {
  PlayerController* vehicle = ZoneVehicle();
  // A link to any plot, this one included, ends the entry here, before the panel or isPlayerInside
  // is touched.
  if (vehicle && vehicle->GetCurrentZoneLocker<vl::Component>()) return;
  CheckIsLocked(false);
  if (GuiZoneInfo* panel = GuiZoneInfo::Instance) panel->ShowZoneInfoByLocker(*this);
  if (vehicle) vehicle->SetCurrentZoneLocker(this);
  isPlayerInside = true;
}

void ZoneLocker::PlayerLeaveZone() {
  CheckIsLocked(false);
  if (GuiZoneInfo* panel = GuiZoneInfo::Instance) panel->ClearZoneLocker(*this);
  // Leaving an overlapping plot that never took the link leaves the other plot's link alone.
  if (PlayerController* vehicle = ZoneVehicle();
      vehicle && vehicle->GetCurrentZoneLocker<ZoneLocker>() == this)
    vehicle->SetCurrentZoneLocker<ZoneLocker>(nullptr);
  isPlayerInside = false;
}

VL_REGISTER(ZoneLocker) {
  vl::RegisterEnum<UNLOCK_TYPE>(
      "UNLOCK_TYPE", {{"STARS", UNLOCK_TYPE::STARS}, {"COMPLETED_LEVELS", UNLOCK_TYPE::COMPLETED_LEVELS}});
  vl::ComponentClass<ZoneLocker>("ZoneLocker")
      .Field("zoneHeader", &ZoneLocker::zoneHeader)
      .Field("unlockType", &ZoneLocker::unlockType)
      .Field("unlockValue", &ZoneLocker::unlockValue)
      .Field("zoneSaler", &ZoneLocker::zoneSaler)
      .Field("buildedParticleSystem", &ZoneLocker::buildedParticleSystem)
      .Field("notBuildedBuildingTrans", &ZoneLocker::notBuildedBuildingTrans)
      .Field("visualBuildingTrans", &ZoneLocker::visualBuildingTrans)
      .Field("shadowBuildingTrans", &ZoneLocker::shadowBuildingTrans)
      .Field("lockedHeaderLabel", &ZoneLocker::lockedHeaderLabel)
      .Field("cameraLookDuration", &ZoneLocker::cameraLookDuration)
      .Field("cameraLookOffset", &ZoneLocker::cameraLookOffset)
      .Field("lockerId", &ZoneLocker::lockerId)
      .Field("prefsLockerSuffix", &ZoneLocker::prefsLockerSuffix)
      .Field("uiDelayTime", &ZoneLocker::uiDelayTime)
      .Field("isLocked", &ZoneLocker::isLocked);
}

}  // namespace game
