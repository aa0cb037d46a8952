/*
 * Produces sand units over real time and keeps the count of those waiting. Awake makes both
 * upgrade tables usable, StartAsync restores the saved state through Load, and from then on Update
 * adds a unit for each finished period and hands the count to the stacks, which call back when a
 * unit is taken. The speed track sets the period and the capacity track the limit, so the getters
 * depend on a valid current level in both. Saving happens on purchase, upgrade, focus loss and
 * disable, and only once Load has run does a disable or focus loss write anything.
 */
#include "game/zones/zone_sand_generator_handler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_text.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/ground/save_system.h"
#include "game/toolkit/prefs.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/gui_sand_generation_panel.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_saved_times.h"
#include "game/zones/zone_stats.h"
#include "game/zones/zone_units_handler.h"

namespace game {

std::string ZoneSandGeneratorHandler::Path() const {
  std::string path = gameObject().name();
  // Built from the object up to the root by putting each parent's name in front, so a log line
  // reads like "Level/Plot/Generator".
  for (const vl::Transform* t = transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void ZoneSandGeneratorHandler::Awake() {
  // An authored zoneSaler wins; the locker's one only fills a gap.
  if (!zoneSaler && zoneLocker) zoneSaler = zoneLocker->zoneSaler;
  // Must run before any getter reads a table: Sanitize guarantees at least one level and a
  // currentLevel inside the table.
  speedUpgrades.Sanitize(Path(), "speedUpgrades");
  capacityUpgrades.Sanitize(Path(), "capacityUpgrades");
}

// Without a saler the generator counts as not bought, so Save writes nothing and Update never
// produces.
bool ZoneSandGeneratorHandler::IsBought() const {
  const ZoneSaler* saler = zoneSaler.Get();
  return saler && saler->GetIsSaled();
}

float ZoneSandGeneratorHandler::GetSecondsToNextGeneration() const {
  const float count = speedUpgrades.GetCurrentZoneUpgradeValue().count;
  // The zero test prevents a division by zero. A count of 4 gives 15 s; a negative count gives a
  // negative period, which Load and Update test for.
  return count == 0.0f ? 60.0f : 60.0f / count;
}

int32_t ZoneSandGeneratorHandler::GetCurrentCapacity() const {
  // Awake leaves no table empty, so this covers a call made before it.
  if (capacityUpgrades.upgradeValues.empty()) return initCapacity;
  // The fraction is dropped, not rounded: 10 plus a count of 5.9 is 15.
  return initCapacity + static_cast<int32_t>(std::trunc(capacityUpgrades.GetCurrentZoneUpgradeValue().count));
}

float ZoneSandGeneratorHandler::GetCurrentGenerationSpeed() const {
  // The base speed enters here but not in the period: with a base of 2 and a count of 4 this
  // returns 6, while a unit still takes 15 s.
  return initGenerationSpeedMinutes + speedUpgrades.GetCurrentZoneUpgradeValue().count;
}

void ZoneSandGeneratorHandler::AddGeneratedSandInCount(int32_t n) {
  // The sum is made in 64 bits so a large n cannot overflow it, and the upper bound is held at 0
  // or more because std::clamp needs ordered bounds. With 39 waiting and room for 40, adding 5
  // gives 40. A count above the capacity is lowered even when n is 0.
  generatedSandCount =
      std::clamp<int64_t>(int64_t{generatedSandCount} + n, 0, std::max(0, GetCurrentCapacity()));
}

void ZoneSandGeneratorHandler::ReduceGeneratedSandInCount(int32_t n) {
  generatedSandCount = std::max(0, generatedSandCount - n);
}

GuiSandGenerationPanel* ZoneSandGeneratorHandler::Panel() const {
  if (GuiSandGenerationPanel* p = panel.Get()) return p;
  return GuiSandGenerationPanel::Instance;
}

bool ZoneSandGeneratorHandler::CanPayUpgrade(const ZoneUpgradeBase& track) const {
  return track.GetIsCanUpgrade() && ZoneCoinsCount() >= track.GetCurrentZoneUpgradeValue().price;
}

namespace {

// The paid or free step of a track: false when it cannot be taken (last level, coins short).
bool PayAndUpgrade(ZoneUpgradeBase& track, bool isFree) {
  // Read before Upgrade, which moves currentLevel: afterwards the same call would give the next
  // level's price. Callers have already ruled out the last level.
  const int32_t price = track.GetCurrentZoneUpgradeValue().price;
  Currency* coins = ZoneCoins();
  // A free step needs no coin object; past this test a paid one is known to have it.
  if (!isFree && (!coins || coins->Count() < price)) return false;
  track.Upgrade();
  if (!isFree) {
    coins->SetCount(coins->Count() - price);
    RecordCoinsSpent(price);
  }
  return true;
}

}  // namespace

void ZoneSandGeneratorHandler::RestartPeriod() {
  // Reset comes first so that the new seconds replace the old period instead of adding to it.
  generateDateTimer.Reset();
  generateDateTimer.AddSeconds(GetSecondsToNextGeneration());
  generateDateTimer.Reload(false);
}

// With checkOnly nothing is paid, raised or stored; only the period and the panel's collection
// marks are refreshed.
void ZoneSandGeneratorHandler::UpgradeSpeed(bool checkOnly, bool isFree) {
  if (speedUpgrades.GetIsOnMaxUpgradeLevel()) return;
  if (!checkOnly) {
    if (!PayAndUpgrade(speedUpgrades, isFree)) return;
  }
  RestartPeriod();
  CheckCollectionsUnlock();
  // The new level reaches the store in the commit that takes the coins.
  if (!checkOnly) Save();
}

void ZoneSandGeneratorHandler::UpgradeCapacity(bool checkOnly, bool isFree) {
  if (capacityUpgrades.GetIsOnMaxUpgradeLevel()) return;
  if (!checkOnly) {
    if (!PayAndUpgrade(capacityUpgrades, isFree)) return;
  }
  // The period is left running, since capacity has no part in it.
  CheckCollectionsUnlock();
  if (!checkOnly) Save();
}

void ZoneSandGeneratorHandler::CheckCollectionsUnlock() {
  if (!GetIsReadyToUpdate()) return;
  const ILevelMuseum* museum = engine().Get<ILevelMuseum>();
  if (!museum || !museum->CurrentLevelHasMuseum()) {
    // Logged once per generator, because this runs on every entry and upgrade.
    if (!reportedNoMuseum_) vl::LogError("collectionMuseum not found!");
    reportedNoMuseum_ = true;
    return;
  }
  if (GuiSandGenerationPanel* p = Panel()) {
    // The first argument tells the tracks apart: true for speed, false for capacity. A null
    // collection means that the current level requires none or that it is already complete.
    p->ShowRequiredCollection(
        true, StillMissing(speedUpgrades.GetRequiredCollectionOnLevel(speedUpgrades.currentLevel), *museum));
    p->ShowRequiredCollection(
        false, StillMissing(capacityUpgrades.GetRequiredCollectionOnLevel(capacityUpgrades.currentLevel), *museum));
  }
}

void ZoneSandGeneratorHandler::PlayerEnterGenerator() {
  // Set before the purchase test, so that Update can open the panel if the zone is bought while
  // the player stands here.
  isPlayerInside = true;
  if (!IsBought()) return;
  speedUpgrades.CheckUnlocks();
  capacityUpgrades.CheckUnlocks();
  if (GuiSandGenerationPanel* p = Panel()) p->ShowPanel(*this);
  CheckCollectionsUnlock();
}

void ZoneSandGeneratorHandler::PlayerLeaveGenerator() {
  isPlayerInside = false;
  if (GuiSandGenerationPanel* p = Panel()) p->HidePanel();
}

void ZoneSandGeneratorHandler::StartAsync() {
  // The timer must be new before Load, which sets its times. The callbacks set below capture this,
  // so they must not be called once the generator is gone.
  generateDateTimer = DateTimer(false);
  Load();
  if (CollectableSandStacksManager* stacks = sandStacksManager.Get())
    for (const vl::Ref<CollectableSandStack>& stack : stacks->GetInsideSandStacks())
      if (CollectableSandStack* s = stack.Get())
        s->SetOnReduceAction([this] { ReduceGeneratedSandInCount(1); });
  SaveableMono::StartAsync();
}

void ZoneSandGeneratorHandler::Load() {
  // A live building (the level restarting) keeps what it has now: write it first.
  if (loaded_) Save();
  loaded_ = true;
  // The start key is the sign of a full save, since Save writes it only for a bought generator
  // whose timer has times.
  if (!SaveSystem::HasKey(kStartKey)) {
    UpgradeSpeed(true, false);
    UpgradeCapacity(true, false);
    // Needed although UpgradeSpeed also restarts the period: with a one-level table that call
    // returns at once.
    RestartPeriod();
    generateDateTimer.Launch();
    return;
  }
  if (SaveSystem::Load<int32_t>(kSaledKey, 0) == 1)
    if (ZoneSaler* saler = zoneSaler.Get()) saler->TrySale(true);
  // Not capped yet, because the capacity level is read only below; the next
  // AddGeneratedSandInCount caps it.
  generatedSandCount = std::max(0, SaveSystem::Load<int32_t>(kCountKey, 0));
  speedUpgrades.SetCurrentLevel(SaveSystem::Load<int32_t>(kSpeedLevelKey, 0), Path(), "speedUpgrades");
  capacityUpgrades.SetCurrentLevel(SaveSystem::Load<int32_t>(kCapacityLevelKey, 0), Path(),
                                   "capacityUpgrades");
  // Follows both SetCurrentLevel calls, since the unlocks are derived from the restored levels.
  speedUpgrades.CheckUnlocks();
  capacityUpgrades.CheckUnlocks();

  const SavedTimes saved = ReadSavedTimes(kStartKey, kTargetKey, kFarFutureSeconds, "Sand generator");
  if (!saved.ok) {
    // Times that cannot be believed credit nothing: production goes on from now.
    generateDateTimer.Stop();
    RestartPeriod();
    generateDateTimer.Launch();
    return;
  }
  generateDateTimer.Stop();
  generateDateTimer.LaunchSaved(saved.start, saved.target);
  // Measured from the target, not the start. With a 15 s period and a target passed 50 s ago, 50 /
  // 15 gives 3 whole units; the period that ended at the target itself is left to Update.
  const double elapsed = static_cast<double>(UtcNow() - saved.target) / vl::kTicksPerSecond;
  const float period = GetSecondsToNextGeneration();
  int64_t whole = 0;
  if (period <= 0.0f) {
    if (!reportedBadPeriod_)
      vl::LogError(
          fmt::format("{}: the sand generator's period is {} s: it produces nothing", Path(), period));
    reportedBadPeriod_ = true;
  } else if (elapsed > 0.0) {
    // The clock set back (elapsed below 0) pays nothing; production resumes once it passes the target.
    whole = static_cast<int64_t>(std::floor(static_cast<float>(elapsed) / period));
  }
  vl::Log(fmt::format("LOADED speed lvl : {} capacity lvl : {}", speedUpgrades.currentLevel,
                      capacityUpgrades.currentLevel));
  vl::Log(fmt::format("LOADED start time : {} target time : {}", FormatUtcTime(saved.start),
                      FormatUtcTime(saved.target)));
  vl::Log(fmt::format("elapsedSeconds : {}", elapsed));
  vl::Log(fmt::format("accum generated sand count : {}", whole));
  const int32_t before = generatedSandCount;
  // Limited to the capacity before the cast, as a long absence could exceed 32 bits. With 35
  // waiting, room for 40 and 200 periods passed, 40 is added, the clamp stops at 40 and 5 are
  // credited.
  AddGeneratedSandInCount(static_cast<int32_t>(std::min<int64_t>(whole, GetCurrentCapacity())));
  // The clamp may also lower a restored count that was above the capacity; such a drop must not be
  // credited as negative production.
  const int64_t credited = std::max(0, generatedSandCount - before);
  producedOffline += credited;
  ZoneStats::Get().generatorProducedOffline += credited;
}

void ZoneSandGeneratorHandler::Save() {
  if (!IsBought()) return;
  vl::Log("Sand generator saved");
  SaveSystem::Save<int32_t>(kSaledKey, 1);
  if (!generateDateTimer.HasTimes()) {
    vl::Log("Sand generator save breaked");
    return;
  }
  SaveSystem::Save<int32_t>(kCountKey, generatedSandCount);
  SaveSystem::Save<int32_t>(kSpeedLevelKey, speedUpgrades.currentLevel);
  SaveSystem::Save<int32_t>(kCapacityLevelKey, capacityUpgrades.currentLevel);
  SaveSystem::Save(kStartKey, UtcTimeTextOf(generateDateTimer.GetStartDateTime()).view());
  SaveSystem::Save(kTargetKey, UtcTimeTextOf(generateDateTimer.GetTargetDateTime()).view());
  // Comes last, so one commit holds the count, the levels and the times together.
  Prefs().Save();
}

void ZoneSandGeneratorHandler::RefreshHeader() {
  vl::UiText* label = headerLabel.Get();
  if (!label) return;
  const bool bought = IsBought();
  vl::GameObject& object = label->gameObject();
  if (object.activeSelf() != bought) object.SetActive(bought);
  if (!bought) return;
  const int32_t capacity = GetCurrentCapacity();
  // The text is rebuilt only when a number changes. Both shown values start at -1, which the count
  // never reaches, so the first pass always writes.
  if (shownCount_ == generatedSandCount && shownCapacity_ == capacity) return;
  shownCount_ = generatedSandCount;
  shownCapacity_ = capacity;
  // format_to only appends here, so the old text has to go first.
  label->text.clear();
  fmt::format_to(std::back_inserter(label->text), "{} / {}", generatedSandCount, capacity);
}

void ZoneSandGeneratorHandler::Update() {
  if (!GetIsReadyToUpdate()) return;
  const bool bought = IsBought();
  // Also true in the first ready frame after loading a bought generator, as wasBought_ starts
  // false and is not stored.
  if (bought && !wasBought_) {
    // Just bought: the purchase and the running timer are stored at once, not at the next focus loss.
    wasBought_ = true;
    Save();
    if (isPlayerInside) PlayerEnterGenerator();  // bought while standing at it: its panel opens now
  }
  RefreshHeader();
  if (!bought) {
    // Reloaded every frame until the purchase, so the first unit takes a full period from then.
    generateDateTimer.Reload(false);
  } else if (GetSecondsToNextGeneration() <= 0.0f) {
    // This branch stands before IsFinish so that a bad period cannot yield a unit every frame. The
    // flag is shared with Load, so whichever meets the period first reports it.
    if (!reportedBadPeriod_)
      vl::LogError(fmt::format("{}: the sand generator's period is {} s: it produces nothing", Path(),
                               GetSecondsToNextGeneration()));
    reportedBadPeriod_ = true;
  } else if (generateDateTimer.IsFinish()) {
    // At most one unit per frame. When the building is full the clamp discards the unit but the
    // timer goes on.
    AddGeneratedSandInCount(1);
    generateDateTimer.Reload(false);
  }
  // Each stack receives the whole count, not a share of it, and receives it every frame, bought or
  // not.
  if (CollectableSandStacksManager* stacks = sandStacksManager.Get())
    for (const vl::Ref<CollectableSandStack>& stack : stacks->GetInsideSandStacks())
      if (CollectableSandStack* s = stack.Get()) s->SetFullParticlesCount(generatedSandCount);
}

void ZoneSandGeneratorHandler::OnDisable() {
  // Before Load the fields still hold their authored values, and saving those would overwrite the
  // stored progress.
  if (loaded_) Save();
}

void ZoneSandGeneratorHandler::OnApplicationFocus(bool focused) {
  // A focus loss can be the last notice before the platform ends the app.
  if (!focused && loaded_) Save();
}

// The strings are the names under which authored data finds the members, so renaming one detaches
// its data. The waiting count and the timer are absent because Load restores them.
VL_REGISTER(ZoneSandGeneratorHandler) {
  vl::ComponentClass<ZoneSandGeneratorHandler>("ZoneSandGeneratorHandler")
      .Base<AsyncMono>()
      .Field("zoneLocker", &ZoneSandGeneratorHandler::zoneLocker)
      .Field("zoneSaler", &ZoneSandGeneratorHandler::zoneSaler)
      .Field("unitsHandler", &ZoneSandGeneratorHandler::unitsHandler)
      .Field("sandStacksManager", &ZoneSandGeneratorHandler::sandStacksManager)
      .Field("headerLabel", &ZoneSandGeneratorHandler::headerLabel)
      .Field("panel", &ZoneSandGeneratorHandler::panel)
      .Field("initGenerationSpeedMinutes", &ZoneSandGeneratorHandler::initGenerationSpeedMinutes)
      .Field("initCapacity", &ZoneSandGeneratorHandler::initCapacity)
      .Field("speedUpgrades", &ZoneSandGeneratorHandler::speedUpgrades)
      .Field("capacityUpgrades", &ZoneSandGeneratorHandler::capacityUpgrades)
      .Field("oneMinuteCoef", &ZoneSandGeneratorHandler::oneMinuteCoef);
}

}  // namespace game
