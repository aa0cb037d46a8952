/*
 * Turns a delay in seconds into a notification with an absolute local delivery time and hands it
 * to a scheduler. The desktop scheduler appends each request to its file as one JSON line. A
 * manager with a null scheduler drops requests.
 */
#include "game/services/notifications_manager.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

NotificationsManager* NotificationsManager::Instance = nullptr;

void DesktopNotificationScheduler::Append(const std::string& line) const {
  if (file_.empty()) return;
  std::ofstream out(file_, std::ios::app);
  out << line << '\n';
  // A failed open leaves the stream in a failed state, the write then does nothing, and this one
  // test reports it.
  if (!out) vl::LogError("could not record a notification in " + file_.string());
}

void DesktopNotificationScheduler::Schedule(const LocalNotification& n) {
  // Titles and bodies are the game's own fixed texts: no character in them needs escaping.
  Append(fmt::format(
      R"({{"action":"schedule","id":{},"title":"{}","body":"{}","icon":"{}","deliveryLocalTicks":{}}})", n.id,
      n.title, n.body, n.largeIcon, n.deliveryLocal));
}

void DesktopNotificationScheduler::Cancel(int id) {
  // Doubled braces print as single ones: id 2 gives {"action":"cancel","id":2}.
  Append(fmt::format(R"({{"action":"cancel","id":{}}})", id));
}

LocalNotification NotificationsManager::CreateNotification(int id, const std::string& title,
                                                           const std::string& body,
                                                           const std::string& largeIconId,
                                                           double deliveryTimeSeconds, bool cancelPrev) {
  // Only the cancel reaches the scheduler here; scheduling the returned notification is left to
  // the caller.
  if (cancelPrev && scheduler_) scheduler_->Cancel(id);
  LocalNotification n;
  n.id = id;
  n.title = title;
  n.body = body;
  n.largeIcon = largeIconId;
  // Without an engine the system clock supplies the local time.
  const vl::DateTicks now = vl::Engine::Instance() ? vl::Engine::Instance()->wallClock().LocalNow()
                                                   : vl::SystemWallClock().LocalNow();
  n.deliveryLocal = now + static_cast<vl::DateTicks>(std::llround(deliveryTimeSeconds * vl::kTicksPerSecond));
  return n;
}

void NotificationsManager::SendSandCleanCompleteNotification(int targetSeconds) {
  if (!scheduler_) return;
  // The argument is evaluated before Schedule runs, so the old notification is cancelled first;
  // the reverse order would cancel the new one, which has the same id.
  scheduler_->Schedule(CreateNotification(sandCleanCompletedNotificationId, "Vellmora",
                                          "Enrichment is done! Renew your production!", "small_icon",
                                          targetSeconds, true));
}

void NotificationsManager::CancelNotificationById(int id) {
  if (scheduler_) scheduler_->Cancel(id);
}

}  // namespace game
