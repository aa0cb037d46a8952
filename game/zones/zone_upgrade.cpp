/*
 * Keeps an upgrade track's table and current level, and derives unlocked figures and required
 * collections from that level. Sanitize has to come first, because reading the current value
 * relies on a table that is not empty and a level inside it. SetCurrentLevel and Upgrade then keep
 * the level in range, but neither unlocks figures: CheckUnlocks must follow, as it does in
 * UpgradeAndLog.
 */
#include "game/zones/zone_upgrade.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/toolkit/log_line.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_units.h"

namespace game {

const ZoneUpgradeValue& ZoneUpgradeBase::GetCurrentZoneUpgradeValue() const {
  // The assert vanishes in builds with NDEBUG, so the range really rests on Sanitize and
  // SetCurrentLevel.
  assert(currentLevel >= 0 && currentLevel < static_cast<int32_t>(upgradeValues.size()));
  return upgradeValues[static_cast<size_t>(currentLevel)];
}

const ZoneUpgradeValue* ZoneUpgradeBase::GetNextZoneUpgradeValue() const {
  // Null when there is no further level. Otherwise the pointer leads into the table and does not
  // survive a resize of it.
  if (!GetIsCanUpgrade()) return nullptr;
  return &upgradeValues[static_cast<size_t>(currentLevel + 1)];
}

const ZoneUpgradeValue* ZoneUpgradeBase::GetLastZoneUpgradeValue() const {
  return upgradeValues.empty() ? nullptr : &upgradeValues.back();
}

void ZoneUpgradeBase::Upgrade() {
  if (GetIsCanUpgrade()) {
    ++currentLevel;
    vl::Log("upgraded");
  } else {
    vl::Log("Zone upgrade not possible");
  }
}

void ZoneUpgradeBase::SetCurrentLevel(int32_t level, std::string_view owner, std::string_view track) {
  // Held at 0 for an empty table so that the clamp's bounds stay ordered. With 5 levels, a stored
  // 7 becomes 4 and a stored -1 becomes 0.
  const int32_t last = std::max<int32_t>(0, static_cast<int32_t>(upgradeValues.size()) - 1);
  const int32_t clamped = std::clamp(level, 0, last);
  if (clamped != level)
    vl::LogError(fmt::format("{}: {}: stored level {} is outside the table of {} levels; level {} is used",
                             owner, track, level, upgradeValues.size(), clamped));
  currentLevel = clamped;
}

bool ZoneUpgradeBase::Sanitize(std::string_view owner, std::string_view track) {
  bool sound = true;
  if (upgradeValues.empty()) {
    vl::LogError(
        fmt::format("{}: {}: the upgrade table has no levels; one default level is used", owner, track));
    upgradeValues.emplace_back();
    sound = false;
  }
  // Written as a negated "greater than" so that a NaN count fails too. Counts 1, 2, 2, 5 fail at
  // index 2, and levels 0 and 1 remain.
  for (size_t i = 1; i < upgradeValues.size(); ++i)
    if (!(upgradeValues[i].count > upgradeValues[i - 1].count)) {
      // Reported before the resize, which removes the entry the message quotes.
      vl::LogError(
          fmt::format("{}: {}: upgradeValues[{}].count {} does not increase on the level before; the "
                      "table ends at level {}",
                      owner, track, i, FloatText(upgradeValues[i].count), i - 1));
      upgradeValues.resize(i);
      sound = false;
      break;
    }
  // The cut may have left currentLevel past the new end, so it is clamped again.
  SetCurrentLevel(currentLevel, owner, track);
  return sound;
}

void SandGeneratorUpgrades::CheckUnlocks() {
  // Compares with "at or below", so a level restored from a save also unlocks the figures of all
  // earlier levels. Repeating it is harmless, as Unlock only sets a flag.
  for (const UnlockWorkerUnit& w : workersUnitsUnlocks)
    if (w.onUpgradeLevel <= currentLevel)
      if (UnitWorker* unit = w.unit.Get()) unit->Unlock();
}

const UnlockRequiredCollection* StillMissing(const UnlockRequiredCollection* required,
                                             const ILevelMuseum& museum) {
  // The museum is asked only when there is a requirement; null in gives null out.
  return required && museum.IsCollectionComplete(required->collectionData) ? nullptr : required;
}

const UnlockRequiredCollection* SandGeneratorUpgrades::GetRequiredCollectionOnLevel(int32_t level) const {
  // Needs an exact level match, and the first entry in list order wins if two name the same level.
  for (const UnlockRequiredCollection& c : requiredCollections)
    if (c.onUpgradeLevel == level) return &c;
  return nullptr;
}

void SandGeneratorUpgrades::UpgradeAndLog(const char* what) {
  ZoneUpgradeBase::Upgrade();
  // Follows the step, because the unlocks are judged by the new level. At the last level the count
  // logged below is simply the unchanged one.
  CheckUnlocks();
  LogLine("{}{}", what, GetCurrentZoneUpgradeValue().count);  // the same text as FloatText
}

void SandCleanerUpgrades::CheckUnlocks() {
  // The same rule as for the workers: every cleaner due at or below the current level is unlocked.
  for (const UnlockCleanerUnit& u : unitsUnlocks)
    if (u.onUpgradeLevel <= currentLevel)
      if (UnitCleaner* unit = u.unit.Get()) unit->Unlock();
}

const UnlockRequiredCollection* SandCleanerUpgrades::GetRequiredCollectionOnLevel(int32_t level) const {
  for (const UnlockRequiredCollection& c : requiredCollections)
    if (c.onUpgradeLevel == level) return &c;
  return nullptr;
}

// The shortest text that reads back as the same float, so 0.1f gives "0.1".
std::string FloatText(float value) { return fmt::format("{}", value); }

// The names tie authored records to the members, and both must change together. The derived tracks
// take currentLevel and upgradeValues from the ZoneUpgradeBase record.
VL_REGISTER(ZoneUpgradeTracks) {
  vl::Record<ZoneUpgradeValue>("ZoneUpgradeValue")
      .Field("desc", &ZoneUpgradeValue::desc)
      .Field("count", &ZoneUpgradeValue::count)
      .Field("price", &ZoneUpgradeValue::price);
  vl::Record<UnlockRequiredCollection>("UnlockRequiredCollection")
      .Field("collectionData", &UnlockRequiredCollection::collectionData)
      .Field("onUpgradeLevel", &UnlockRequiredCollection::onUpgradeLevel);
  vl::Record<UnlockWorkerUnit>("UnlockWorkerUnit")
      .Field("unit", &UnlockWorkerUnit::unit)
      .Field("onUpgradeLevel", &UnlockWorkerUnit::onUpgradeLevel);
  vl::Record<UnlockCleanerUnit>("UnlockCleanerUnit")
      .Field("unit", &UnlockCleanerUnit::unit)
      .Field("onUpgradeLevel", &UnlockCleanerUnit::onUpgradeLevel);
  vl::Record<ZoneUpgradeBase>("ZoneUpgradeBase")
      .Field("currentLevel", &ZoneUpgradeBase::currentLevel)
      .Field("upgradeValues", &ZoneUpgradeBase::upgradeValues);
  vl::Record<SpeedUpgrades>("SpeedUpgrades")
      .Base<ZoneUpgradeBase>()
      .Field("requiredCollections", &SpeedUpgrades::requiredCollections)
      .Field("workersUnitsUnlocks", &SpeedUpgrades::workersUnitsUnlocks);
  vl::Record<CapacityUpgrades>("CapacityUpgrades")
      .Base<ZoneUpgradeBase>()
      .Field("requiredCollections", &CapacityUpgrades::requiredCollections)
      .Field("workersUnitsUnlocks", &CapacityUpgrades::workersUnitsUnlocks);
  vl::Record<SandCleanerUpgrades>("SandCleanerUpgrades")
      .Base<ZoneUpgradeBase>()
      .Field("requiredCollections", &SandCleanerUpgrades::requiredCollections)
      .Field("unitsUnlocks", &SandCleanerUpgrades::unitsUnlocks);
}

}  // namespace game
