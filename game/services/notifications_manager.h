#pragma once
// Local notifications: reminders the device shows at a set time, also while the game is closed.
// NotificationsManager is what the game calls ("your daily reward waits" after a claim, "enrichment done"
// when the cleaner will have refined its load); it hands each notification to the device's scheduler (on
// the desktop, DesktopNotificationScheduler in desktop_notifications.h).
#include <string>
#include <vector>

#include "engine/time/wall_clock.h"

namespace game {

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string body;
  std::string largeIcon;
  vl::DateTicks deliveryLocal = 0;  // local date-time ticks
  // Sent on a high-importance channel: the desktop shows it as critical (it stays until dismissed) rather
  // than normal. The reminders go on the scheduler's generic channel and are never important.
  bool important = false;
};

// The device's local notification service.
class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;  // a pending notification with this id; none is fine
};

// A test double that keeps what it was asked.
class RecordingNotificationScheduler final : public NotificationScheduler {
 public:
  std::vector<LocalNotification> scheduled;
  std::vector<int> cancelled;
  void Schedule(const LocalNotification& notification) override { scheduled.push_back(notification); }
  void Cancel(int id) override { cancelled.push_back(id); }
};

class NotificationsManager {
 public:
  static NotificationsManager* Instance;  // set by whoever owns the game's one manager

  int dailyRewardNotificationId = 1;
  int sandCleanCompletedNotificationId = 2;

  explicit NotificationsManager(NotificationScheduler* scheduler) : scheduler_(scheduler) {}

  // The channel the scheduler is set up with.
  static constexpr const char* kChannelId = "BaseChannel";
  static constexpr const char* kChannelName = "Vellmora Game Channel";
  static constexpr const char* kChannelDescription = "Generic notifications";

  // "Open the game to claim your daily reward!" at 10:00 local time tomorrow (a claim at 23:50 waits 10 h
  // 10 min, one at 00:10 almost 34 h). The claim cancels the pending one first.
  void SendDailyRewardNotification();
  // "Enrichment is done!" in `targetSeconds` seconds, replacing the pending one.
  void SendSandCleanCompleteNotification(int targetSeconds);
  void CancelNotificationById(int id);
  // A notification delivered `deliveryTimeSeconds` from the local time now; with cancelPrev the pending one
  // of this id is cancelled first.
  LocalNotification CreateNotification(int id, const std::string& title, const std::string& body,
                                       const std::string& largeIconId, double deliveryTimeSeconds,
                                       bool cancelPrev);

 private:
  NotificationScheduler* scheduler_;
};

}  // namespace game
