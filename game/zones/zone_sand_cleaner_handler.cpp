/*
 * Refines raw sand into clean units on a timer and stores that progress. A hand-in moves pieces
 * from the vehicle to the inside count and restarts the timer; Update turns N pieces into one
 * clean unit at each finish and passes the clean count to the stacks, which report back what is
 * taken. The period is derived from the capacity track, so hand-ins and upgrades both go through
 * ChangeTimersTime. Load restores levels before the counts that depend on them, then credits time
 * away through the same conversion as live play.
 */
#include "game/zones/zone_sand_cleaner_handler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_text.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/ground/save_system.h"
#include "game/services/notifications_manager.h"
#include "game/toolkit/prefs.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/gui_sand_cleaner_panel.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_saved_times.h"
#include "game/zones/zone_stats.h"

namespace game {
namespace {

// Any link from the logic to the shovel may be unset, and the helpers below pass that on as
// nullptr.
PlayerShovel* VehicleShovel() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  return player ? player->Shovel.Get() : nullptr;
}

PlayerShovelResourcesStorage* VehicleStorage() {
  const PlayerShovel* shovel = VehicleShovel();
  return shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
}

// The shovel's own transporter comes first; the one on its storage is the fallback.
ResourceTransporter* VehicleTransporter() {
  const PlayerShovel* shovel = VehicleShovel();
  if (!shovel) return nullptr;
  if (ResourceTransporter* transporter = shovel->Transporter.Get()) return transporter;
  const PlayerShovelResourcesStorage* storage = shovel->playerShovelResourcesStorage.Get();
  return storage ? storage->transporter.Get() : nullptr;
}

bool PayAndUpgrade(ZoneUpgradeBase& track, bool isFree) {
  // Read before Upgrade, because afterwards the track's current value is that of the level just
  // bought.
  const int32_t price = track.GetCurrentZoneUpgradeValue().price;
  Currency* coins = ZoneCoins();
  // A paid upgrade stops here with nothing changed, so past this line coins is non-null whenever a
  // price is to be taken.
  if (!isFree && (!coins || coins->Count() < price)) return false;
  track.Upgrade();
  if (!isFree) {
    coins->SetCount(coins->Count() - price);
    RecordCoinsSpent(price);
  }
  return true;
}

}  // namespace

// Walks up the parents, putting each name in front, so an object C under B under A gives "A/B/C".
// Log messages use it to tell which cleaner they mean.
std::string ZoneSandCleanerHandler::Path() const {
  std::string path = gameObject().name();
  for (const vl::Transform* t = transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void ZoneSandCleanerHandler::Awake() {
  if (!zoneSaler && zoneLocker) zoneSaler = zoneLocker->zoneSaler;
  // Both tracks are sanitized before the loop below reads the capacity table.
  efficiencyUpgrades.Sanitize(Path(), "efficiencyUpgrades");
  capacityUpgrades.Sanitize(Path(), "capacityUpgrades");
  // A hand-in takes at most a full cleaner's worth: the list of pieces it throws is sized for the largest
  // capacity here, so that handing in (in the middle of play) allocates nothing.
  float most = 0.0f;
  for (const ZoneUpgradeValue& v : capacityUpgrades.upgradeValues) most = std::max(most, v.count);
  // The floor at 0 matters: a negative sum cast to size_t would ask for an enormous reservation.
  handIn_.reserve(static_cast<size_t>(std::max(0, initCapacity + static_cast<int32_t>(std::trunc(most)))));
}

// A cleaner without a saler counts as not bought.
bool ZoneSandCleanerHandler::IsBought() const {
  const ZoneSaler* saler = zoneSaler.Get();
  return saler && saler->GetIsSaled();
}

int32_t ZoneSandCleanerHandler::GetCurrentCapacity() const {
  // Fractions are dropped, never rounded up: 0 plus a count of 12.7 gives 12 pieces.
  return initCapacity + static_cast<int32_t>(std::trunc(capacityUpgrades.GetCurrentZoneUpgradeValue().count));
}

float ZoneSandCleanerHandler::GetCurrentEfficiency() const {
  return initEfficiency + efficiencyUpgrades.GetCurrentZoneUpgradeValue().count;
}

// Gives the share of T that the pieces take of a full load. With C 100 and T 480, 10 pieces take
// 10 / 100 * 480 * 60 = 2880 s. A custom of -1 means the pieces inside now, and 0 pieces give 1
// second instead of 0. A capacity of 0 is not caught here, so callers test it first or check the
// result for being finite.
float ZoneSandCleanerHandler::GetTargetSecondsToNextGeneration(int32_t custom) const {
  const int32_t pieces = custom == -1 ? insideMeshParticlesCount : custom;
  if (pieces == 0) return 1.0f;
  const float c = static_cast<float>(GetCurrentCapacity());
  return static_cast<float>(pieces) / c * static_cast<float>(timeToTransformInMinutes) * 60.0f;
}

bool ZoneSandCleanerHandler::HasValidPeriod() const {
  if (meshParticlesToTransformCount <= 0 || GetCurrentCapacity() <= 0 || timeToTransformInMinutes <= 0)
    return false;
  // The whole-number checks do not cover the first count of the capacity track, which can still
  // make the period zero, negative or not finite.
  const float p = GetUnitSeconds();
  return std::isfinite(p) && p > 0.0f;
}

float ZoneSandCleanerHandler::GetUnitSeconds() const {
  const int32_t n = meshParticlesToTransformCount;
  const int32_t c = GetCurrentCapacity();
  if (n <= 0 || c <= 0) return 0.0f;
  // The first count is the yardstick: with it at 100, N 10 and T 480, a capacity of 100 gives 2880
  // * 1 = 2880 s a unit, and one of 200 gives 2880 * 0.5 = 1440 s. Full loads of 10 and 20 units
  // then both take 28800 s.
  const float a = capacityUpgrades.upgradeValues.front().count;
  return GetTargetSecondsToNextGeneration(c / n) * (a / static_cast<float>(c));
}

float ZoneSandCleanerHandler::GetGenerationFullTimeSeconds() const {
  const int32_t n = meshParticlesToTransformCount;
  if (n <= 0 || GetCurrentCapacity() <= 0) return 0.0f;
  // Only whole batches count, by integer division: 35 pieces with N 10 are 3 batches.
  return GetTargetSecondsToNextGeneration(GetCurrentCapacity() / n) *
         static_cast<float>(insideMeshParticlesCount / n);
}

int32_t ZoneSandCleanerHandler::GetBonusMeshParticlesCount(int32_t pieces) const {
  const int32_t n = meshParticlesToTransformCount;
  if (n <= 0) return 0;
  // Floored twice, first to whole batches and then to whole bonus units. At a share of 0.25 with N
  // 10, 45 pieces give 4 batches and 1 bonus unit, while 35 give 3 batches, 0.75, and so none.
  return static_cast<int32_t>(
      std::floor(efficiencyUpgrades.GetCurrentZoneUpgradeValue().count * static_cast<float>(pieces / n)));
}

int32_t ZoneSandCleanerHandler::GetTransformedCountWithEfficiency(int32_t pieces) const {
  const int32_t n = meshParticlesToTransformCount;
  // The plain batches plus the bonus: 45 pieces at 0.25 with N 10 make 4 + 1 = 5.
  return GetBonusMeshParticlesCount(pieces) + (n > 0 ? pieces / n : 0);
}

std::string ZoneSandCleanerHandler::GetRemainingTimeAsString() const {
  std::string text;
  WriteRemainingTime(text);
  return text;
}

void ZoneSandCleanerHandler::WriteRemainingTime(std::string& out) const {
  out.clear();
  // Appending into the caller's string reuses its storage, so a label can be refreshed often
  // without allocating.
  auto to = std::back_inserter(out);
  if (insideMeshParticlesCount == 0) {
    fmt::format_to(to, "Maximum capacity is always refined in {}h", timeToTransformInMinutes / 60);
    return;
  }
  const double sinceTarget =
      std::abs(static_cast<double>(UtcNow() - generateDateTimer.GetTargetDateTime())) / vl::kTicksPerSecond;
  float r = GetGenerationFullTimeSeconds() -
            (GetTargetSecondsToNextGeneration(-1) - static_cast<float>(sinceTarget));
  if (!HasValidPeriod() || !std::isfinite(r))
    r = 0.0f;  // a cleaner that cannot refine has no time left to show
  // Bounds the value before the integer casts below, which are undefined for a float out of range.
  r = std::clamp(r, -1e9f, 1e9f);
  const float hours = std::floor(r / 60.0f / 60.0f);
  // Each part is what the larger ones leave: 8640 s is 2 hours, then 144 - 120 = 24 minutes, then
  // 0 seconds.
  const float minutes = std::floor(r / 60.0f - hours * 60.0f);
  fmt::format_to(to, "TIME LEFT: {}h {}m", static_cast<int64_t>(hours), static_cast<int64_t>(minutes));
  if (isShowSeconds)
    fmt::format_to(to, " {} sec", static_cast<int64_t>(std::ceil(r - hours * 3600.0f - minutes * 60.0f)));
}

int32_t ZoneSandCleanerHandler::VehicleFilledCells() const {
  const PlayerShovelResourcesStorage* storage = VehicleStorage();
  return storage ? storage->GetFilledCellsCount() : 0;
}

// All or nothing, unlike the hand-in itself, which takes a part when the rest does not fit. With
// capacity 100 and 70 inside, 30 passes and 31 does not.
bool ZoneSandCleanerHandler::CanHandIn(int32_t count) const {
  return count > 0 && VehicleFilledCells() >= count &&
         GetCurrentCapacity() - insideMeshParticlesCount >= count;
}

void ZoneSandCleanerHandler::AddInsideMeshParticlesInCount(int32_t count) {
  const int32_t capacity = GetCurrentCapacity();
  if (insideMeshParticlesCount >= capacity) {
    vl::Log("Capacity limit reached");
    return;
  }
  const int32_t filled = VehicleFilledCells();
  if (filled < count) {
    vl::Log("Not enough meshParticles count! player have only : " + std::to_string(filled));
    return;
  }
  // Only what fits leaves the vehicle: the rest stays in its load box.
  const int32_t take = std::min(count, capacity - insideMeshParticlesCount);
  // A count of 0 or less ends here, before the timer is restarted.
  if (take <= 0) return;
  PlayerShovelResourcesStorage* storage = VehicleStorage();
  PlaneTransformsGridGenerator* grid = storage ? storage->connectedGridGenerator.Get() : nullptr;
  int32_t taken = 0;
  if (grid) {
    // The units are gathered before any is thrown, because the throw's callback detaches a unit
    // from its cell. Cells without a unit are skipped, so fewer than take may be found.
    std::vector<MeshParticleDummy*>& units = handIn_;
    units.clear();
    for (InnerCell* cell : grid->GetCellsFromTopInCount(take, false))
      if (MeshParticleDummy* unit = cell->GetInnerObject()) units.push_back(unit);
    ResourceTransporter* transporter = VehicleTransporter();
    vl::GameObject* drop = dropSandPosTrans ? dropSandPosTrans.Get() : &gameObject();
    for (MeshParticleDummy* unit : units) {
      unit->ThrowTo(
          drop->transform(), kDropSpeed,
          [transporter, unit] {
            if (transporter)
              transporter->RemoveResourceFromStorage(*unit);
            else
              unit->DisconnectCurrentPlaneGridCell();
          },
          {}, true);
      ++taken;
    }
  }
  // Adds what was really thrown, not what was asked for, and does so at once without waiting for
  // the flights to end.
  insideMeshParticlesCount = std::min(capacity, insideMeshParticlesCount + taken);
  ChangeTimersTime(true);
}

void ZoneSandCleanerHandler::ReduceInsideMeshParticlesInCount(int32_t count) {
  insideMeshParticlesCount = std::max(0, insideMeshParticlesCount - count);
}

void ZoneSandCleanerHandler::AddGeneratedCleanSandInCount(int32_t count) {
  const int32_t n = meshParticlesToTransformCount;
  // Less than one batch yields nothing; the pieces stay and count towards the next hand-in.
  if (n <= 0 || insideMeshParticlesCount < n) return;
  // Every clean unit is made of N pieces inside: never more units than those pieces allow.
  const int32_t k = std::min(count, insideMeshParticlesCount / n);
  generatedCleanSandCount += k;
  if (k <= 0) return;
  insideMeshParticlesCount = std::max(0, insideMeshParticlesCount - k * n);
}

void ZoneSandCleanerHandler::ReduceGeneratedCleanSandInCount(int32_t count) {
  // Stops at 0, so taking more units than are waiting cannot leave a negative count.
  generatedCleanSandCount = std::max(0, generatedCleanSandCount - count);
}

void ZoneSandCleanerHandler::ReportBadPeriodOnce() {
  // Update can reach this every frame, so the flag keeps the log to one entry per object.
  if (reportedBadPeriod_) return;
  reportedBadPeriod_ = true;
  vl::LogError(
      fmt::format("{}: the sand cleaner's period is not positive (N {}, capacity {}, T {} min): it produces "
                  "nothing",
                  Path(), meshParticlesToTransformCount, GetCurrentCapacity(), timeToTransformInMinutes));
}

// Starts the current unit over with the period as it is now. It has to run after any change of the
// load or the capacity, since the period and the notification's delay are computed from them here.
void ZoneSandCleanerHandler::ChangeTimersTime(bool withPushNotification) {
  // Reset comes before the checks, so an empty cleaner or one with a bad period does not keep its
  // old times.
  generateDateTimer.Reset();
  if (insideMeshParticlesCount <= 0) return;
  if (!HasValidPeriod()) {
    ReportBadPeriodOnce();
    return;
  }
  const float p = GetUnitSeconds();
  vl::Log(fmt::format("transform mp count : {}inside mp count : {} seconds : {}",
                      meshParticlesToTransformCount, insideMeshParticlesCount, p));
  generateDateTimer.AddSeconds(p);
  generateDateTimer.Reload(true);
  if (withPushNotification)
    if (NotificationsManager* notifications = NotificationsManager::Instance)
      notifications->SendSandCleanCompleteNotification(
          static_cast<int>(std::ceil(GetGenerationFullTimeSeconds())));
}

// With checkOnly nothing is bought or saved; only the timer and the panel's collection hints are
// refreshed, and isFree has no effect. At the top level it returns before doing even that.
void ZoneSandCleanerHandler::UpgradeEfficiency(bool checkOnly, bool isFree) {
  if (efficiencyUpgrades.GetIsOnMaxUpgradeLevel()) return;
  if (!checkOnly) {
    if (!PayAndUpgrade(efficiencyUpgrades, isFree)) return;
    efficiencyUpgrades.CheckUnlocks();
    vl::Log("Efficiency upgraded to value : " +
            FloatText(efficiencyUpgrades.GetCurrentZoneUpgradeValue().count));
  }
  ChangeTimersTime(false);
  CheckCollectionsUnlock();
  // Saved right after the payment, so the new level and the spent coins are stored together.
  if (!checkOnly) Save();
}

void ZoneSandCleanerHandler::UpgradeCapacity(bool checkOnly, bool isFree) {
  if (capacityUpgrades.GetIsOnMaxUpgradeLevel()) return;
  if (!checkOnly) {
    if (!PayAndUpgrade(capacityUpgrades, isFree)) return;
    capacityUpgrades.CheckUnlocks();
    vl::Log("Capacity upgraded to value : " + FloatText(capacityUpgrades.GetCurrentZoneUpgradeValue().count));
  }
  // The period depends on capacity, so the unit in progress restarts with the new one: with N 10,
  // T 480 and a first count of 100, going from 100 to 200 pieces shortens it from 2880 s to 1440
  // s.
  ChangeTimersTime(false);
  CheckCollectionsUnlock();
  if (!checkOnly) Save();
}

// The authored panel wins over the shared instance; either may be missing, so callers test the
// result.
GuiSandCleanerPanel* ZoneSandCleanerHandler::Panel() const {
  if (GuiSandCleanerPanel* p = panel.Get()) return p;
  return GuiSandCleanerPanel::Instance;
}

void ZoneSandCleanerHandler::CheckCollectionsUnlock() {
  if (!GetIsReadyToUpdate()) return;
  const ILevelMuseum* museum = engine().Get<ILevelMuseum>();
  if (!museum || !museum->CurrentLevelHasMuseum()) {
    // Logged once, as this method runs on every visit and upgrade.
    if (!reportedNoMuseum_) vl::LogError("collectionMuseum not found!");
    reportedNoMuseum_ = true;
    return;
  }
  if (GuiSandCleanerPanel* p = Panel()) {
    // The first argument picks the row: true for efficiency, false for capacity.
    p->ShowRequiredCollection(
        true,
        StillMissing(efficiencyUpgrades.GetRequiredCollectionOnLevel(efficiencyUpgrades.currentLevel), *museum));
    p->ShowRequiredCollection(
        false, StillMissing(capacityUpgrades.GetRequiredCollectionOnLevel(capacityUpgrades.currentLevel), *museum));
  }
}

void ZoneSandCleanerHandler::PlayerEnterCleaner() {
  // Set even when the zone is not bought, so that Update can open the panel if the purchase
  // happens while the vehicle stands here.
  isPlayerInside = true;
  if (!IsBought()) return;
  efficiencyUpgrades.CheckUnlocks();
  capacityUpgrades.CheckUnlocks();
  CheckCollectionsUnlock();
  if (GuiSandCleanerPanel* p = Panel()) p->ShowPanel(*this);
}

void ZoneSandCleanerHandler::PlayerLeaveCleaner() {
  isPlayerInside = false;
  if (GuiSandCleanerPanel* p = Panel()) p->HidePanel();
}

void ZoneSandCleanerHandler::StartAsync() {
  // The timer is replaced before Load, which fills it with the stored times.
  generateDateTimer = DateTimer(false);
  Load();
  if (CollectableSandStacksManager* stacks = sandStacksManager.Get())
    for (const vl::Ref<CollectableSandStack>& stack : stacks->GetInsideSandStacks())
      if (CollectableSandStack* s = stack.Get())
        s->SetOnReduceAction([this] { ReduceGeneratedCleanSandInCount(1); });
  SaveableMono::StartAsync();
}

void ZoneSandCleanerHandler::Load() {
  // A repeated load stores the live state first, so reading it back does not undo recent progress.
  if (loaded_) Save();
  loaded_ = true;
  // The start time marks a complete record: Save writes it after the counts and levels, and only
  // when the timer has times.
  if (SaveSystem::HasKey(kStartKey)) {
    if (SaveSystem::Load<int32_t>(kSaledKey, 0) == 1)
      if (ZoneSaler* saler = zoneSaler.Get()) saler->TrySale(true);
    generatedCleanSandCount = std::max(0, SaveSystem::Load<int32_t>(kCountKey, 0));
    efficiencyUpgrades.SetCurrentLevel(SaveSystem::Load<int32_t>(kEfficiencyLevelKey, 0), Path(),
                                       "efficiencyUpgrades");
    capacityUpgrades.SetCurrentLevel(SaveSystem::Load<int32_t>(kCapacityLevelKey, 0), Path(),
                                     "capacityUpgrades");
    // Needs the capacity level restored above, as the limit comes from it: 150 stored pieces
    // against a capacity of 100 become 100.
    insideMeshParticlesCount =
        std::clamp(SaveSystem::Load<int32_t>(kInsideKey, 0), 0, std::max(0, GetCurrentCapacity()));
    efficiencyUpgrades.CheckUnlocks();
    capacityUpgrades.CheckUnlocks();
    if (insideMeshParticlesCount > 0) {
      const SavedTimes saved = ReadSavedTimes(kStartKey, kTargetKey, kFarFutureSeconds, "Sand cleaner");
      generateDateTimer.Stop();
      if (!saved.ok) {
        ChangeTimersTime(false);  // a fresh unit from now; nothing credited for the unknown time away
        return;
      }
      generateDateTimer.LaunchSaved(saved.start, saved.target);
      // Counted from the saved target, not the start, so only time after the pending unit was due
      // is credited here. A clock set back before the target gives a negative value and no units.
      const double elapsed = static_cast<double>(UtcNow() - saved.target) / vl::kTicksPerSecond;
      vl::Log("[ SAND CLEANER ]");
      int32_t units = 0;
      if (!HasValidPeriod()) {
        ReportBadPeriodOnce();
      } else if (elapsed > 0.0) {
        const float p = GetUnitSeconds();
        vl::Log(fmt::format("targetSecondsToNextGen : {}", p));
        // At most T of absence counts. With T 480 and a period of 2880 s, 10000 s give 3 units and
        // a week gives 10.
        const float capped =
            std::min(static_cast<float>(elapsed), static_cast<float>(timeToTransformInMinutes) * 60.0f);
        units = static_cast<int32_t>(std::floor(capped / p));
      }
      vl::Log(fmt::format("LOADED efficiency lvl : {} capacity lvl : {}", efficiencyUpgrades.currentLevel,
                          capacityUpgrades.currentLevel));
      vl::Log(fmt::format("LOADED start time : {} target time : {}", FormatUtcTime(saved.start),
                          FormatUtcTime(saved.target)));
      vl::Log(fmt::format("elapsedSeconds : {}", elapsed));
      vl::Log(fmt::format("accum generated clean sand count : {}", units));
      const int32_t before = generatedCleanSandCount;
      AddGeneratedCleanSandInCount(units);
      // The difference is taken because the conversion may grant less than units: 25 pieces with N
      // 10 allow 2, whatever the time away.
      const int64_t credited = generatedCleanSandCount - before;
      producedOffline += credited;
      ZoneStats::Get().cleanerProducedOffline += credited;
      return;
    }
  }
  // Reached with no stored record or an empty cleaner. Both calls only check, and the timer is
  // launched after them because they may reset it.
  UpgradeEfficiency(true, false);
  UpgradeCapacity(true, false);
  generateDateTimer.Launch();
}

void ZoneSandCleanerHandler::Save() {
  if (!IsBought()) return;
  vl::Log("Sand cleaner saved");
  SaveSystem::Save<int32_t>(kSaledKey, 1);
  // Without times the counts, levels and dates keep their stored values; only the purchase mark
  // has been written.
  if (!generateDateTimer.HasTimes()) {
    vl::Log("Sand cleaner save breaked");
    return;
  }
  SaveSystem::Save<int32_t>(kCountKey, generatedCleanSandCount);
  SaveSystem::Save<int32_t>(kInsideKey, insideMeshParticlesCount);
  SaveSystem::Save<int32_t>(kEfficiencyLevelKey, efficiencyUpgrades.currentLevel);
  SaveSystem::Save<int32_t>(kCapacityLevelKey, capacityUpgrades.currentLevel);
  SaveSystem::Save(kStartKey, UtcTimeTextOf(generateDateTimer.GetStartDateTime()).view());
  SaveSystem::Save(kTargetKey, UtcTimeTextOf(generateDateTimer.GetTargetDateTime()).view());
  Prefs().Save();
}

void ZoneSandCleanerHandler::RefreshHeader() {
  vl::UiText* label = headerLabel.Get();
  if (!label) return;
  const bool bought = IsBought();
  vl::GameObject& object = label->gameObject();
  if (object.activeSelf() != bought) object.SetActive(bought);
  if (!bought) return;
  const int32_t capacity = GetCurrentCapacity();
  // The text is rewritten only when a number changes; the initial -1 values make the first bought
  // frame write it.
  if (shownInside_ == insideMeshParticlesCount && shownCapacity_ == capacity) return;
  shownInside_ = insideMeshParticlesCount;
  shownCapacity_ = capacity;
  label->text.clear();
  fmt::format_to(std::back_inserter(label->text), "{} / {}", insideMeshParticlesCount, capacity);
}

void ZoneSandCleanerHandler::Update() {
  if (!GetIsReadyToUpdate()) return;
  const bool bought = IsBought();
  // True once per object, on the first ready frame that finds the zone bought, whether by a
  // purchase in play or by a load.
  if (bought && !wasBought_) {
    wasBought_ = true;
    Save();
    if (isPlayerInside) PlayerEnterCleaner();  // bought while standing at it: its panel opens now
  }
  RefreshHeader();
  if (!bought) {
    generateDateTimer.Reload(false);
  } else {
    if (insideMeshParticlesCount == 0) generateDateTimer.Reload(false);
    if (insideMeshParticlesCount > 0 && !HasValidPeriod()) {
      ReportBadPeriodOnce();
    } else if (generateDateTimer.IsFinish()) {
      // Credits one unit, or none when fewer than N pieces are inside; the timer is reloaded in
      // both cases.
      AddGeneratedCleanSandInCount(1);
      generateDateTimer.Reload(false);
    }
  }
  if (CollectableSandStacksManager* stacks = sandStacksManager.Get())
    for (const vl::Ref<CollectableSandStack>& stack : stacks->GetInsideSandStacks())
      if (CollectableSandStack* s = stack.Get()) s->SetFullParticlesCount(generatedCleanSandCount);
}

void ZoneSandCleanerHandler::OnDisable() {
  // Before the first Load the fields hold defaults, and saving them would overwrite the stored
  // progress.
  if (loaded_) Save();
}

void ZoneSandCleanerHandler::OnApplicationFocus(bool focused) {
  // Losing focus may be the last notice before the process ends, so progress is stored now.
  if (!focused && loaded_) Save();
}

// Lists the authored fields only; the counts and the timer are left out, as Load restores them
// from the saved keys.
VL_REGISTER(ZoneSandCleanerHandler) {
  vl::ComponentClass<ZoneSandCleanerHandler>("ZoneSandCleanerHandler")
      .Base<AsyncMono>()
      .Field("zoneLocker", &ZoneSandCleanerHandler::zoneLocker)
      .Field("zoneSaler", &ZoneSandCleanerHandler::zoneSaler)
      .Field("sandStacksManager", &ZoneSandCleanerHandler::sandStacksManager)
      .Field("dropSandPosTrans", &ZoneSandCleanerHandler::dropSandPosTrans)
      .Field("headerLabel", &ZoneSandCleanerHandler::headerLabel)
      .Field("panel", &ZoneSandCleanerHandler::panel)
      .Field("timeToTransformInMinutes", &ZoneSandCleanerHandler::timeToTransformInMinutes)
      .Field("meshParticlesToTransformCount", &ZoneSandCleanerHandler::meshParticlesToTransformCount)
      .Field("initEfficiency", &ZoneSandCleanerHandler::initEfficiency)
      .Field("initCapacity", &ZoneSandCleanerHandler::initCapacity)
      .Field("isShowSeconds", &ZoneSandCleanerHandler::isShowSeconds)
      .Field("efficiencyUpgrades", &ZoneSandCleanerHandler::efficiencyUpgrades)
      .Field("capacityUpgrades", &ZoneSandCleanerHandler::capacityUpgrades);
}

}  // namespace game
