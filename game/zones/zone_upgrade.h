#pragma once
// Upgrade tracks of the idle buildings: a table of levels, each with its value and the price of the step to
// the next level. The generator has a speed track (units per minute) and a capacity track (extra units);
// the cleaner an efficiency track (bonus share) and a capacity track (pieces). Levels are 0-based and only
// grow; a stored level is clamped to the table when it is read back (SetCurrentLevel).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace game {

class UnitCleaner;
class UnitWorker;

// One level of a track.
struct ZoneUpgradeValue {
  std::string desc = "Some Upgrade Value";
  float count = 10.0f;  // the value at this level; its unit is the track's
  int32_t price = 25;   // coins for the step from this level to the next
};

class IZoneUpgrade {
 public:
  virtual ~IZoneUpgrade() = default;
  virtual void Upgrade() = 0;
};

class ZoneUpgradeBase : public IZoneUpgrade {
 public:
  int32_t currentLevel = 0;
  std::vector<ZoneUpgradeValue> upgradeValues{ZoneUpgradeValue{}};

  const ZoneUpgradeValue& GetCurrentZoneUpgradeValue() const;  // the table must hold the level (asserted)
  bool GetIsCanUpgrade() const { return currentLevel + 1 <= static_cast<int32_t>(upgradeValues.size()) - 1; }
  const ZoneUpgradeValue* GetNextZoneUpgradeValue() const;  // none at the last level
  const ZoneUpgradeValue* GetLastZoneUpgradeValue() const;  // none for an empty table
  bool GetIsOnMaxUpgradeLevel() const { return !GetIsCanUpgrade(); }
  void Upgrade() override;  // one level up, or "Zone upgrade not possible"
  int32_t GetCurrentLevel() const { return currentLevel; }
  // Clamped to the table; a level outside it is logged with `owner` (the building's path) and the track's
  // name, so an edited preference or a shortened table never breaks a frame.
  void SetCurrentLevel(int32_t level, std::string_view owner = {}, std::string_view track = {});

  // Makes a bad table playable: an empty one gets one default level, a count that does not increase ends
  // the table before it. Each fix is logged once, naming `owner` and `track`. Returns whether it was sound.
  bool Sanitize(std::string_view owner, std::string_view track);
};

// A collection that must be complete before the track goes past onUpgradeLevel (shown on the panel).
struct UnlockRequiredCollection {
  std::string collectionData;  // the collection's id
  int32_t onUpgradeLevel = 0;
};

class ILevelMuseum;

// `required` unless the level's museum holds that collection complete: what the track's panel block shows.
const UnlockRequiredCollection* StillMissing(const UnlockRequiredCollection* required,
                                             const ILevelMuseum& museum);

// A worker shown from a track level on.
struct UnlockWorkerUnit {
  vl::Ref<UnitWorker> unit;
  int32_t onUpgradeLevel = 0;
  int32_t GetRequiredUpgradeLevel() const { return onUpgradeLevel; }
};

struct UnlockCleanerUnit {
  vl::Ref<UnitCleaner> unit;
  int32_t onUpgradeLevel = 0;
  int32_t GetRequiredUpgradeLevel() const { return onUpgradeLevel; }
};

// A generator track: base rules plus the workers it shows and the collections it asks for.
class SandGeneratorUpgrades : public ZoneUpgradeBase {
 public:
  std::vector<UnlockRequiredCollection> requiredCollections;
  std::vector<UnlockWorkerUnit> workersUnitsUnlocks;

  void CheckUnlocks();  // unlocks every worker whose level has been reached (never undone)
  const UnlockRequiredCollection* GetRequiredCollectionOnLevel(int32_t level) const;

 protected:
  void UpgradeAndLog(const char* what);
};

class SpeedUpgrades : public SandGeneratorUpgrades {  // count: units per minute
 public:
  void Upgrade() override { UpgradeAndLog("Speed upgraded to value : "); }
};

class CapacityUpgrades : public SandGeneratorUpgrades {  // count: extra units of capacity
 public:
  void Upgrade() override { UpgradeAndLog("Capacity upgraded to value : "); }
};

// A cleaner track: base rules plus the cleaner figures it shows.
class SandCleanerUpgrades : public ZoneUpgradeBase {
 public:
  std::vector<UnlockRequiredCollection> requiredCollections;
  std::vector<UnlockCleanerUnit> unitsUnlocks;

  void CheckUnlocks();
  const UnlockRequiredCollection* GetRequiredCollectionOnLevel(int32_t level) const;
};

// The text a float shows in the panels: as short as it reads back ("2", "0.5", "12.25").
std::string FloatText(float value);

}  // namespace game
