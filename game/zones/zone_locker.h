#pragma once
// ZoneLocker: a zone plot of the level. A zone is locked until the player has completed unlockValue levels,
// then offered for coins (its ZoneSaler), then bought; the plot shows the unbuilt placeholder, the shadow
// of the building with its price bubble, or the real building. Buildings on the plot (generator, cleaner)
// work only once it is bought. The level that first reaches unlockValue wins shows the unlock with a camera
// visit of the plot, once per scene.
//
// The vehicle drives onto the plot through its trigger volume (scene actions call PlayerEnterZone and
// PlayerLeaveZone): the zone panel then shows what is missing or offers the purchase. Of two overlapping
// plots the first one entered keeps the vehicle's link until it is left.
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiText;
}  // namespace vl

namespace game {

class ZoneSaler;

enum class UNLOCK_TYPE : int32_t { STARS = 0, COMPLETED_LEVELS = 1 };

class ZoneLocker : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  std::string zoneHeader = "Unknown Zone";  // the zone's title in the panel
  UNLOCK_TYPE unlockType = UNLOCK_TYPE::COMPLETED_LEVELS;
  int32_t unlockValue = 3;  // completed levels needed
  vl::Ref<ZoneSaler> zoneSaler;
  vl::Ref<vl::GameObject> buildedParticleSystem;    // effect shown when the zone unlocks in view
  vl::Ref<vl::GameObject> notBuildedBuildingTrans;  // look while locked
  vl::Ref<vl::GameObject> visualBuildingTrans;      // look once bought
  vl::Ref<vl::GameObject> shadowBuildingTrans;      // look while offered
  vl::Ref<vl::UiText> lockedHeaderLabel;            // "LEVEL n" over the plot
  float cameraLookDuration = 1.0f;                  // kept for data
  glm::vec3 cameraLookOffset{0.0f, 9.0f, -6.5f};    // the camera visit's point, relative to the zone
  std::string lockerId = "Null";                    // the zone's persistent identity
  std::string prefsLockerSuffix;                    // kept for data
  float uiDelayTime = 0.5f;                         // kept for data

  // ---- State ----------------------------------------------------------------------------------------------
  int32_t currentValue = 0;  // progress at the last check
  bool isLocked = true;
  bool isCameraAlreadyReplaced = false;
  bool isPlayerInside = false;

  // Measures progress and locks or unlocks the zone (a bought zone is unlocked); the level that reaches
  // unlockValue unlocks after a camera visit when withCameraReplace allows it and none was played yet.
  void CheckIsLocked(bool withCameraReplace);
  void SetupBuildingsVisual();  // the plot's look for locked / offered / bought
  int32_t GetCurrentValue() const { return currentValue; }
  bool GetIsLocked() const { return isLocked; }
  bool GetIsBought() const;
  void SetIsPlayerInside(bool inside) { isPlayerInside = inside; }
  bool GetIsPlayerInside() const { return isPlayerInside; }
  // lockerId + "_key", 1 once bought; made when first asked (the zone's Start) and kept, so a purchase in
  // play reads it without a new string.
  const std::string& GetPrefsKey() const;
  bool IsCameraShowPending() const { return cameraShowPending_; }

  void PlayerEnterZone();  // only when the vehicle is on no other plot
  void PlayerLeaveZone();  // clears the vehicle's link only when it points here

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCameraVisitDone();
  bool cameraShowPending_ = false;
  mutable std::string prefsKey_;  // GetPrefsKey's text, remade only when lockerId changed
};

}  // namespace game
