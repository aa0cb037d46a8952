#pragma once
// DesktopNotificationScheduler: the desktop's local notification service. Pending reminders are kept in a
// file of the data folder (reminders.json), so one that falls due while the game is closed is shown at the
// next start; one that falls due while the game runs is shown at once. Showing goes to the desktop's
// notification service first (libnotify), and to the in-game toast when that does not answer (or is off,
// as in headless runs); a reminder nothing could show yet stays pending for the next frame. A cancelled
// reminder never shows. A file that cannot be read is set aside (reminders.json.damaged-<UTC time>) and
// the game goes on with no pending reminder. The file is written on a worker thread (a reminder is scheduled
// from a button press in play: the frame neither waits for the disk's fsyncs nor allocates).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "game/services/notifications_manager.h"

namespace vl {
class BackgroundFileWriter;
}

namespace game {

class DesktopNotificationScheduler final : public NotificationScheduler {
 public:
  static constexpr const char* kFileName = "reminders.json";
  // Shows a notification now; true when it was shown.
  using Presenter = std::function<bool(const LocalNotification&)>;

  explicit DesktopNotificationScheduler(std::filesystem::path file);  // reads what is pending
  ~DesktopNotificationScheduler() override;                           // finishes the last write

  void SetPresenters(Presenter desktop, Presenter toast);
  // A reminder replaces a pending one with the same id.
  void Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;
  // Shows every pending reminder due at `localNow` (local date-time ticks), in delivery order.
  void Tick(int64_t localNow);

  const std::vector<LocalNotification>& pending() const { return pending_; }
  int scheduledCount() const { return scheduled_; }
  int shownCount() const { return shown_; }
  int shownOnDesktop() const { return shownOnDesktop_; }

 private:
  void Load();
  void Write();
  std::filesystem::path file_;
  std::unique_ptr<vl::BackgroundFileWriter> writer_;
  std::vector<std::uint8_t> bytes_;  // the file's text, kept for its capacity
  std::vector<LocalNotification> pending_;
  Presenter desktop_, toast_;
  int scheduled_ = 0, shown_ = 0, shownOnDesktop_ = 0;
};

}  // namespace game
