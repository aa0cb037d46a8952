/*
 * Builds the game's reminders and hands them to the scheduler it was given. Both Send methods
 * express the delivery as seconds from now, and CreateNotification turns that into local ticks,
 * cancelling the pending reminder of the same id when asked. Without a scheduler the Send and
 * cancel methods do nothing, while CreateNotification still returns its notification.
 */
#include "game/services/notifications_manager.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

NotificationsManager* NotificationsManager::Instance = nullptr;

LocalNotification NotificationsManager::CreateNotification(int id, const std::string& title,
                                                           const std::string& body,
                                                           const std::string& largeIconId,
                                                           double deliveryTimeSeconds, bool cancelPrev) {
  if (cancelPrev && scheduler_) scheduler_->Cancel(id);
  LocalNotification n;
  n.id = id;
  n.title = title;
  n.body = body;
  n.largeIcon = largeIconId;
  // Without a running engine the system's clock stands in for the engine's.
  const vl::DateTicks now = vl::Engine::Instance() ? vl::Engine::Instance()->wallClock().LocalNow()
                                                   : vl::SystemWallClock().LocalNow();
  n.deliveryLocal = now + static_cast<vl::DateTicks>(std::llround(deliveryTimeSeconds * vl::kTicksPerSecond));
  return n;
}

void NotificationsManager::SendDailyRewardNotification() {
  if (!scheduler_) return;
  const vl::DateTicks now = vl::Engine::Instance() ? vl::Engine::Instance()->wallClock().LocalNow()
                                                   : vl::SystemWallClock().LocalNow();
  constexpr vl::DateTicks kDay = 86'400 * vl::kTicksPerSecond;
  // Whole days rounded down, also below zero: for now = -1 this gives -kDay / kDay = -1, where
  // plain division would give 0, a day too late.
  const vl::DateTicks today = now >= 0 ? now / kDay : (now - kDay + 1) / kDay;
  const vl::DateTicks tomorrowAtTen = (today + 1) * kDay + 10 * 3'600 * vl::kTicksPerSecond;
  // The cast comes before the division, so fractions of a second are kept.
  const double seconds = static_cast<double>(tomorrowAtTen - now) / vl::kTicksPerSecond;
  scheduler_->Schedule(CreateNotification(dailyRewardNotificationId, "Vellmora",
                                          "Open the game to claim your daily reward!", "small_icon", seconds,
                                          false));
}

void NotificationsManager::SendSandCleanCompleteNotification(int targetSeconds) {
  if (!scheduler_) return;
  // The notification is built before Schedule is entered, so the cancel that the last argument
  // asks for comes before the new reminder is added.
  scheduler_->Schedule(CreateNotification(sandCleanCompletedNotificationId, "Vellmora",
                                          "Enrichment is done! Renew your production!", "small_icon",
                                          targetSeconds, true));
}

void NotificationsManager::CancelNotificationById(int id) {
  if (scheduler_) scheduler_->Cancel(id);
}

}  // namespace game
