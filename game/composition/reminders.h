#pragma once
// The game's reminders as the program runs them: the desktop scheduler over the data folder's
// reminders.json, shown through the desktop's notification service (windowed runs) or the in-game toast,
// and the manager the game calls. Ticked once a frame on the engine's wall clock.
#include <memory>

namespace vl {
class Application;
class Report;
}  // namespace vl

namespace game {

class DesktopNotificationScheduler;
class LibnotifyPresenter;
class NotificationsManager;

class GameReminders {
 public:
  explicit GameReminders(vl::Application& app);
  ~GameReminders();
  void Tick(vl::Application& app);
  void Write(vl::Report& report) const;

 private:
  std::unique_ptr<LibnotifyPresenter> desktop_;
  std::unique_ptr<DesktopNotificationScheduler> scheduler_;
  std::unique_ptr<NotificationsManager> manager_;
};

}  // namespace game
