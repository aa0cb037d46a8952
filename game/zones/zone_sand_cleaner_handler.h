#pragma once
// ZoneSandCleanerHandler: the sand cleaner on a zone plot. Once its zone is bought the vehicle hands it raw
// sand in batches (its panel's buttons); every N (meshParticlesToTransformCount) pieces inside become one
// clean unit, one per period P, also while the game is closed. A full cleaner is refined in T
// (timeToTransformInMinutes) minutes whatever its capacity. Clean units wait in the stacks beside it.
//
//   C = initCapacity + trunc(capacity level's count)       capacity, pieces
//   P = (C div N) / C * T * 60 * (A / C)                    seconds per unit, A = the capacity track's first
//                                                           count (N = 10, C = A = 100, T = 480: 2880 s)
//
// Each hand-in restarts the current unit and schedules the "enrichment done" notification for when the whole
// load will be refined. Mended rules: a hand-in takes only what fits; clean units never outnumber the
// pieces inside (offline included); time that runs backwards credits nothing; a period that is 0 or less
// (N or C of 0 or less) produces nothing and is reported once; stored levels are clamped to the tables; a
// purchase stores the new level in the commit that takes the coins; a reload of a live building saves first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/digging/vehicle_contact.h"
#include "game/ground/saveable_mono.h"
#include "game/zones/date_timer.h"
#include "game/zones/zone_upgrade.h"

namespace vl {
class GameObject;
class UiText;
}  // namespace vl

namespace game {

class CollectableSandStacksManager;
class GuiSandCleanerPanel;
class MeshParticleDummy;
class ZoneLocker;
class ZoneSaler;

class ZoneSandCleanerHandler : public SaveableMono, public IVehicleContact {
 public:
  static constexpr const char* kSaledKey = "sand_cleaner_is_saled";
  static constexpr const char* kCountKey = "sand_cleaner_generated_sand_count_key";
  static constexpr const char* kInsideKey = "sand_cleaner_inside_mesh_particles_count";
  static constexpr const char* kEfficiencyLevelKey = "sand_cleaner_efficiency_upgrade_current_level_key";
  static constexpr const char* kCapacityLevelKey = "sand_cleaner_capacity_upgrade_current_level_key";
  static constexpr const char* kStartKey = "sand_cleaner_start_date_time_key";
  static constexpr const char* kTargetKey = "sand_cleaner_target_date_time_key";
  static constexpr double kFarFutureSeconds = 86400.0;
  static constexpr float kDropSpeed = 10.0f;  // m/s of a handed-in unit's flight

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<ZoneLocker> zoneLocker;
  vl::Ref<ZoneSaler> zoneSaler;
  vl::Ref<CollectableSandStacksManager> sandStacksManager;  // the stacks the clean units wait in
  vl::Ref<vl::GameObject> dropSandPosTrans;                 // where handed-in units fly
  vl::Ref<vl::UiText> headerLabel;                          // "inside / capacity" over the building
  vl::Ref<GuiSandCleanerPanel> panel;                       // the HUD panel; GuiSandCleanerPanel::Instance
  int32_t timeToTransformInMinutes = 480;                   // T
  int32_t meshParticlesToTransformCount = 10;               // N
  float initEfficiency = 0.0f;
  int32_t initCapacity = 0;
  bool isShowSeconds = false;
  SandCleanerUpgrades efficiencyUpgrades;  // count: bonus share (0.25 = 25%)
  SandCleanerUpgrades capacityUpgrades;    // count: pieces

  // ---- State ----------------------------------------------------------------------------------------------
  int32_t generatedCleanSandCount = 0;   // clean units waiting
  int32_t insideMeshParticlesCount = 0;  // raw pieces inside
  DateTimer generateDateTimer;
  bool isPlayerInside = false;
  int64_t producedOffline = 0;  // units credited at loads for time away (this process)

  int32_t GetCurrentCapacity() const;
  float GetCurrentEfficiency() const;
  float GetTargetSecondsToNextGeneration(int32_t custom) const;
  float GetUnitSeconds() const;  // P; 0 or less when N or C is
  bool HasValidPeriod() const;
  float GetGenerationFullTimeSeconds() const;
  int32_t GetBonusMeshParticlesCount(int32_t pieces) const;
  int32_t GetTransformedCountWithEfficiency(int32_t pieces) const;
  std::string GetRemainingTimeAsString() const;
  // The same text into `out` (cleared first): no allocation once `out` has grown to the text's length.
  void WriteRemainingTime(std::string& out) const;

  void AddInsideMeshParticlesInCount(int32_t count);  // a hand-in from the vehicle's load box
  void ReduceInsideMeshParticlesInCount(int32_t count);
  void AddGeneratedCleanSandInCount(int32_t count);  // at most what the pieces inside allow
  void ReduceGeneratedCleanSandInCount(int32_t count);
  // Whether the vehicle can hand in `count` now: it carries that many and they fit.
  bool CanHandIn(int32_t count) const;
  int32_t VehicleFilledCells() const;

  void UpgradeEfficiency(bool checkOnly, bool isFree);
  void UpgradeCapacity(bool checkOnly, bool isFree);
  void ChangeTimersTime(bool withPushNotification);
  void CheckCollectionsUnlock();
  void PlayerEnterCleaner();
  void PlayerLeaveCleaner();
  void OnVehicleEnter() override { PlayerEnterCleaner(); }
  void OnVehicleExit() override { PlayerLeaveCleaner(); }
  bool IsBought() const;
  int32_t GetInsideMeshParticlesCount() const { return insideMeshParticlesCount; }
  int32_t GetGeneratedCleanSandCount() const { return generatedCleanSandCount; }

  void Save() override;
  void Load() override;

  void Awake() override;
  void StartAsync() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

 private:
  GuiSandCleanerPanel* Panel() const;
  void ReportBadPeriodOnce();
  void RefreshHeader();
  std::string Path() const;
  bool loaded_ = false;
  bool wasBought_ = false;
  bool reportedBadPeriod_ = false;
  bool reportedNoMuseum_ = false;
  int32_t shownInside_ = -1;
  int32_t shownCapacity_ = -1;
  std::vector<MeshParticleDummy*> handIn_;  // the pieces of one hand-in; kept, sized at Awake
};

}  // namespace game
