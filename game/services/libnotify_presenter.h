#pragma once
// The desktop's notification service (the freedesktop notification standard over D-Bus), through libnotify's
// own calls: no command is run. Each call is one request; a session without the service answers false.
#include <string>

namespace game {

struct LocalNotification;

enum class NotificationUrgency { Low, Normal, Critical };

class LibnotifyPresenter {
 public:
  explicit LibnotifyPresenter(const std::string& appName);
  ~LibnotifyPresenter();
  LibnotifyPresenter(const LibnotifyPresenter&) = delete;
  LibnotifyPresenter& operator=(const LibnotifyPresenter&) = delete;

  bool Show(const std::string& title, const std::string& body, NotificationUrgency urgency);
  // A scheduled notification: critical when it came on an important channel, normal otherwise.
  bool Show(const LocalNotification& notification);

 private:
  bool initialised_ = false;
  bool unavailableLogged_ = false;
};

}  // namespace game
