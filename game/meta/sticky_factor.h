#pragma once
// StickyFactor: the daily rewards' state and rules, shared by the popup and the manager that opens it.
//
// Stored: "Meta.Daily.CanTake" (1 while today's reward waits, default 1: a fresh install takes day 1 at
// once), "Meta.Daily.LEarnCount" (days taken in the current row), "Meta.Daily.Timer" (when the reward last
// unlocked) in the keyed save store, and "reward_date_save" (the ticks of the next unlock, as text) in the
// preferences.
//
// The unlock rule: the reward unlocks when the stored next date has passed, and only then; a stored date
// that does not parse, or lies further ahead than any claim can put it (the clock was set back), is
// logged and replaced by the next 03:00 UTC from now. After the last day of the row the next unlock starts
// the row again from day 1, and its rewards are granted again. A claim whose grant fails stays claimable
// and stores no date.
#include <string>

#include "engine/time/wall_clock.h"

namespace game {

class Product;
class UpgradableShopItem;

class StickyFactor {
 public:
  static constexpr const char* PREFS_TIMER_KEY = "Meta.Daily.Timer";
  static constexpr const char* PREFS_CAN_EARN_KEY = "Meta.Daily.CanTake";
  static constexpr const char* PREFS_LAST_EARN_COUNT_KEY = "Meta.Daily.LEarnCount";
  static constexpr const char* rewardDateSaveKey = "reward_date_save";

  static bool CanEarn();
  static void SetCanEarn(bool value);
  static int LastEarnCount();  // days taken in the current row
  static bool CanShow();       // RequestToResetBlocker, then CanEarn
  static void RequestToResetBlocker();
  // Grants today's reward: true when it was granted (the next date stored, the reminder scheduled).
  static bool EarnReward();

  static int DayCount();                     // day rewards in the row (0 when the row cannot be read)
  static const Product* DayReward(int day);  // nullptr out of range
  static UpgradableShopItem* Rewards();      // the row's shop item; nullptr when unreadable
  // Seconds until the next unlock, never below 0 (0 while claimable or when no date is stored).
  static double SecondsToUnlock();

  static int claimsThisRun();
  static void ResetCounts();  // a new run: the count of claims, and a row that was unreadable is read again

 private:
  static vl::DateTicks Now();
  static vl::DateTicks NextDate(vl::DateTicks now);  // 03:00 UTC next day, or the test mode's interval
};

}  // namespace game
