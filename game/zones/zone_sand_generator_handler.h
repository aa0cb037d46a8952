#pragma once
// ZoneSandGeneratorHandler: the sand generator on a zone plot. Once its zone is bought it produces one unit
// per period of real time (60 / units-per-minute of the speed level), up to its capacity (initCapacity plus
// the capacity level's count), also while the game is closed: at load it credits the whole periods between
// the saved target and now, and one more in the first frame when the target has passed. The units wait in
// the sand stacks beside it and leave one by one into the vehicle.
//
// Mended rules: time that runs backwards (the clock set back) credits nothing; a period of 0 or less
// produces nothing and is reported once; stored levels are clamped to the tables; a purchase stores the
// new level in the same commit as the coins it took; a reload of a live building (restart) saves first, so
// nothing bought or produced is lost.
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "game/digging/vehicle_contact.h"
#include "game/ground/saveable_mono.h"
#include "game/zones/date_timer.h"
#include "game/zones/zone_upgrade.h"

namespace vl {
class UiText;
}

namespace game {

class CollectableSandStacksManager;
class GuiSandGenerationPanel;
class ZoneLocker;
class ZoneSaler;
class ZoneSandGeneratorUnitsHandler;

class ZoneSandGeneratorHandler : public SaveableMono, public IVehicleContact {
 public:
  static constexpr const char* kSaledKey = "sand_generator_is_saled";
  static constexpr const char* kCountKey = "sand_generator_generated_sand_count_key";
  static constexpr const char* kSpeedLevelKey = "sand_generator_speed_upgrade_current_level_key";
  static constexpr const char* kCapacityLevelKey = "sand_generator_capacity_upgrade_current_level_key";
  static constexpr const char* kStartKey = "sand_generator_start_date_time_key";
  static constexpr const char* kTargetKey = "sand_generator_target_date_time_key";
  static constexpr double kFarFutureSeconds = 86400.0;  // a saved start beyond now + this is not believed

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<ZoneLocker> zoneLocker;
  vl::Ref<ZoneSaler> zoneSaler;
  vl::Ref<ZoneSandGeneratorUnitsHandler> unitsHandler;
  vl::Ref<CollectableSandStacksManager> sandStacksManager;  // the stacks the units wait in
  vl::Ref<vl::UiText> headerLabel;                          // "12 / 40" over the building
  vl::Ref<GuiSandGenerationPanel> panel;                    // the HUD panel; GuiSandGenerationPanel::Instance
  float initGenerationSpeedMinutes = 0.0f;                  // shown only
  int32_t initCapacity = 10;                                // units before capacity upgrades
  SpeedUpgrades speedUpgrades;                              // count: units per minute
  CapacityUpgrades capacityUpgrades;                        // count: extra units
  float oneMinuteCoef = 0.1f;                               // kept for data

  // ---- State ----------------------------------------------------------------------------------------------
  int32_t minedSandCount = 0;
  int32_t generatedSandCount = 0;  // units waiting in the stacks
  DateTimer generateDateTimer;
  bool isPlayerInside = false;
  int64_t producedOffline = 0;  // units credited at loads for time away (this process)

  float GetSecondsToNextGeneration() const;  // 60 / count, 60 for a count of 0; <= 0 for a bad table
  int32_t GetCurrentCapacity() const;
  void AddGeneratedSandInCount(int32_t n);     // clamped to the capacity
  void ReduceGeneratedSandInCount(int32_t n);  // not below 0
  // Speed: at the last level nothing happens. Unless checkOnly, pays the current level's price (free when
  // isFree; without enough coins nothing happens), goes one level up and stores it with the coins. Then a
  // new period starts now with the new speed.
  void UpgradeSpeed(bool checkOnly, bool isFree);
  void UpgradeCapacity(bool checkOnly, bool isFree);  // as speed; the count waiting is not clamped here
  // Whether a paid step of the track is possible now: not at the last level, and the coins suffice.
  bool CanPayUpgrade(const ZoneUpgradeBase& track) const;
  void CheckCollectionsUnlock();
  void PlayerEnterGenerator();
  void PlayerLeaveGenerator();
  void OnVehicleEnter() override { PlayerEnterGenerator(); }
  void OnVehicleExit() override { PlayerLeaveGenerator(); }
  bool IsBought() const;
  int32_t GetGeneratedSandCount() const { return generatedSandCount; }
  int32_t GetMinedSandCount() const { return minedSandCount; }
  float GetCurrentGenerationSpeed() const;

  void Save() override;
  void Load() override;

  void Awake() override;
  void StartAsync() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

 private:
  GuiSandGenerationPanel* Panel() const;
  void RestartPeriod();  // timer: zero period, plus the current speed's seconds, reloaded
  void RefreshHeader();
  std::string Path() const;
  bool loaded_ = false;
  bool wasBought_ = false;
  bool reportedBadPeriod_ = false;
  bool reportedNoMuseum_ = false;
  int32_t shownCount_ = -1;
  int32_t shownCapacity_ = -1;
};

}  // namespace game
