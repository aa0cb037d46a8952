#pragma once
// Local notifications: reminders the device shows while the game is closed. NotificationsManager is what the
// game calls ("enrichment done" when the cleaner will have refined its load); it hands each notification to
// the device's scheduler. The desktop has no notification service: DesktopNotificationScheduler records
// what is scheduled and cancelled as JSON lines in a file of the data folder.
#include <filesystem>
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
};

// The device's local notification service.
class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;  // a pending notification with this id; none is fine
};

class DesktopNotificationScheduler final : public NotificationScheduler {
 public:
  explicit DesktopNotificationScheduler(std::filesystem::path file) : file_(std::move(file)) {}
  void Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;

 private:
  void Append(const std::string& line) const;
  std::filesystem::path file_;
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
