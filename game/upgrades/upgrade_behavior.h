#pragma once
// UpgradeBehavior: one upgradable property of the vehicle. Its level lives in the preferences store under
// "upgrades." + KeyPostfix() (an int, 0 on a fresh install) and only grows; the bus event `eventName` raises
// it by one (the shop's products raise that event, so no behaviour ever handles money). Each kind turns its
// level into vehicle values by a linear rule of PlayerConfig (upgrade_kinds.h, shovel_teeth_upgrades.h).
//
// A stored level outside [0, _maxLevel] (an edited preference, a table shortened by an update) is read as
// the nearest bound and logged once, so a bad value never reaches the vehicle.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/dispose.h"

namespace game {

class UpgradeBehavior : public AsyncMono {
 public:
  static constexpr std::string_view InternalKey = "upgrades";  // the key prefix, without its dot

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::Component> _upgradeAction;  // an event sender, sent after each upgrade; optional
  std::string eventName;                  // the bus event (no argument) that raises the level
  int32_t _maxLevel = 100;                // highest level a stored value may hold (the shop item's products)

  // ---- State ----------------------------------------------------------------------------------------------
  EventDisposal eventDisposal;  // the subscription to eventName

  const std::string& PrefsKey() const;  // "upgrades." + KeyPostfix(), e.g. "upgrades.player.speed"; made once
  int Level() const;                    // the stored level, clamped to [0, _maxLevel]
  void SetLevel(int level);             // stores it (clamped); applies nothing

  // Level + 1 stored (never above _maxLevel), applied, then _upgradeAction sent.
  void Upgrade();
  void Init();  // applies the stored level

  virtual std::string_view KeyPostfix() const = 0;
  virtual void SetLevelInternal(int levelIndex) = 0;  // applies a level to the vehicle

  void Awake() override;      // subscribes Upgrade to eventName
  void OnDestroy() override;  // ends the subscription

 private:
  mutable bool reportedRange_ = false;
  mutable std::string prefsKey_;  // PrefsKey's text, made at the first call (Awake)
};

}  // namespace game
