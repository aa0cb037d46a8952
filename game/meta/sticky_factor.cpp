/*
 * Hands out a row of day rewards one at a time and holds the next one back until a stored date.
 * The state lives in saved keys: a can-earn flag, the number of the last day taken and the next
 * date. CanShow runs RequestToResetBlocker, which raises the flag once the date has come;
 * EarnReward grants the day, stores the next date and lowers the flag. EarnReward looks at the
 * flag alone, so the blocker has to be checked before a claim. A configuration that cannot be
 * loaded leaves DayCount at 0 and Rewards null.
 */
#include "game/meta/sticky_factor.h"

#include <algorithm>
#include <optional>

#include "engine/assets/config_store.h"
#include "engine/assets/fatal_error.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ground/save_system.h"
#include "game/meta/daily_reward_schedule.h"
#include "game/meta/daily_rewards_manager.h"
#include "game/meta/sticky_factor_config.h"
#include "game/services/notifications_manager.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

int g_claims = 0;
bool g_unreadable = false;  // the row could not be read: said once, then the daily rewards stay off

// The row. One that cannot be read turns the daily rewards off, with the reason logged once, and leaves
// the rest of the game running.
StickyFactorConfig* Config() {
  vl::ConfigStore& store = vl::ConfigStore::Global();
  if (store.IsLoaded("StickyFactorConfig")) return &store.Load<StickyFactorConfig>();
  // Without this check every call would try the failing load again and log it again.
  if (g_unreadable) return nullptr;
  try {
    StickyFactorConfig& config = store.Load<StickyFactorConfig>();
    if (config.Rewards.Name.empty()) config.Rewards.Name = StickyFactorConfig::kAssetName;
    if (config.Rewards.Products.empty())
      vl::LogError("Configs/StickyFactorConfig.json: the row of day rewards (Rewards.Products) is empty; "
                   "there is no daily reward to give");
    return &config;
  } catch (const vl::FatalError& e) {
    vl::LogError(std::string("daily rewards are off: ") + e.what());
    g_unreadable = true;
    return nullptr;
  }
}

void StoreDate(vl::DateTicks ticks) { Prefs().SetString(StickyFactor::rewardDateSaveKey, FormatDateTicks(ticks)); }

}  // namespace

vl::DateTicks StickyFactor::Now() {
  vl::Engine* engine = vl::Engine::Instance();
  return engine ? engine->wallClock().UtcNow() : vl::SystemWallClock().UtcNow();
}

// A negative custom time counts as 0, which puts the next unlock at now.
vl::DateTicks StickyFactor::NextDate(vl::DateTicks now) {
  const DailyRewardsManager* manager = DailyRewardsManager::Instance;
  if (manager && manager->GetIsCustomRewardTimeEnabled())
    return now + static_cast<vl::DateTicks>(std::max(0.0f, manager->customRewardTimeValue) * vl::kTicksPerSecond);
  return NextDailyUnlock(now);
}

// A missing key reads as 1, so a new player can take the first reward at once.
bool StickyFactor::CanEarn() { return SaveSystem::Load<int>(PREFS_CAN_EARN_KEY, 1) == 1; }

void StickyFactor::SetCanEarn(bool value) { SaveSystem::Save<int>(PREFS_CAN_EARN_KEY, value ? 1 : 0); }

int StickyFactor::LastEarnCount() { return SaveSystem::Load<int>(PREFS_LAST_EARN_COUNT_KEY, 0); }

bool StickyFactor::CanShow() {
  RequestToResetBlocker();
  return CanEarn();
}

void StickyFactor::RequestToResetBlocker() {
  const vl::DateTicks now = Now();
  const std::string_view stored = Prefs().GetStringView(rewardDateSaveKey);
  std::optional<vl::DateTicks> target;
  if (!stored.empty()) {
    target = ParseDateTicks(stored);
    if (!target) {
      vl::LogError("daily rewards: the stored next reward date \"" + std::string(stored) +
                   "\" is not a date; the next reward comes at the next 03:00 UTC");
    } else if (*target - now > kLongestDailyWait) {
      vl::LogWarning("daily rewards: the stored next reward date lies further ahead than any claim puts it "
                     "(the clock was set back?); the next reward comes at the next 03:00 UTC");
      target.reset();
    }
    if (!target) {
      target = NextDailyUnlock(now);
      // Stored at once, so the next call finds a usable date and does not report the old one
      // again.
      StoreDate(*target);
    }
  } else if (!CanEarn()) {
    // Taken, but the date is gone (a store restored in part): wait for the next 03:00 rather than never.
    target = NextDailyUnlock(now);
    StoreDate(*target);
  }
  if (CanEarn() || !target || now < *target) return;

  SetCanEarn(true);
  SaveSystem::Save<std::string>(PREFS_TIMER_KEY,
                                "{\"DataForSerializable\":" + FormatDateTicks(now) + "}");
  // In a row of 7 the count is 7 after the last day. The count and the item's own stored value go
  // back to 0 here, at the unlock and not at the claim, so the row stays complete while the player
  // waits.
  if (LastEarnCount() >= DayCount()) {
    // The row starts again at day 1, and its rewards are granted again.
    SaveSystem::Save<int>(PREFS_LAST_EARN_COUNT_KEY, 0);
    if (UpgradableShopItem* item = Rewards()) Prefs().SetInt(item->PrefsKey(), 0);
  }
}

bool StickyFactor::EarnReward() {
  if (!CanEarn()) return false;
  UpgradableShopItem* item = Rewards();
  if (!item) {
    vl::LogError("daily rewards: there is no day reward to grant");
    return false;
  }
  // Read before TryBuy, so that the day logged and counted is the one being granted. It counts
  // from 0: 2 is day 3, and 3 is stored as the last earn count.
  const int day = item->LastProductIndex();
  if (!item->TryBuy()) {
    vl::LogError("daily rewards: the reward of day " + std::to_string(day + 1) +
                 " could not be granted; it stays to be taken");
    return false;
  }
  const vl::DateTicks now = Now();
  StoreDate(NextDate(now));
  if (NotificationsManager* notifications = NotificationsManager::Instance) {
    notifications->CancelNotificationById(notifications->dailyRewardNotificationId);
    notifications->SendDailyRewardNotification();
  }
  SetCanEarn(false);
  SaveSystem::Save<int>(PREFS_LAST_EARN_COUNT_KEY, day + 1);
  ++g_claims;
  Prefs().Save();  // what was granted and the date that holds the next one back reach the file together
  return true;
}

int StickyFactor::DayCount() {
  const StickyFactorConfig* config = Config();
  return config ? config->Rewards.ProductCount() : 0;
}

// day counts from 0; outside the row, or without a configuration, the result is null. The pointer
// leads into the loaded configuration.
const Product* StickyFactor::DayReward(int day) {
  const StickyFactorConfig* config = Config();
  if (!config || day < 0 || day >= config->Rewards.ProductCount()) return nullptr;
  return &config->Rewards.Products[static_cast<size_t>(day)];
}

// Null both for an unreadable configuration and for an empty row, so callers need one check.
UpgradableShopItem* StickyFactor::Rewards() {
  StickyFactorConfig* config = Config();
  return config && !config->Rewards.Products.empty() ? &config->Rewards : nullptr;
}

// 0 can also mean that the date has passed while the flag is still down, until
// RequestToResetBlocker raises it. A missing or unreadable date gives 0 too.
double StickyFactor::SecondsToUnlock() {
  if (CanEarn()) return 0;
  const std::optional<vl::DateTicks> target = ParseDateTicks(Prefs().GetStringView(rewardDateSaveKey));
  if (!target) return 0;
  return std::max<double>(0.0, static_cast<double>(*target - Now()) / vl::kTicksPerSecond);
}

int StickyFactor::claimsThisRun() { return g_claims; }

// Clearing g_unreadable also lets Config try the load again.
void StickyFactor::ResetCounts() {
  g_claims = 0;
  g_unreadable = false;
}

}  // namespace game
