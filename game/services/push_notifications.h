#pragma once
// PushNotifications: the game's two notification channels, registered at the first frame, and immediate
// notifications sent on them (nothing in the game sends any yet). On the desktop a channel is its urgency:
// the default channel shows as normal, the important one as critical.
#include <string>

#include "game/ground/async_mono.h"

namespace game {

class NotificationScheduler;

enum class ChannelImportance { Default, High };

struct NotificationChannel {
  std::string Id, Name, Description;
  ChannelImportance Importance = ChannelImportance::Default;
  bool registered = false;
};

class PushNotifications : public AsyncMono {
 public:
  static PushNotifications* Instance;
  static NotificationChannel notifyDefaultChannel, notifyImportantChannel;
  static NotificationScheduler* scheduler;  // where sent notifications go; set by the program

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static NotificationChannel CreateNewNotificationChannel(const std::string& id, const std::string& name,
                                                          ChannelImportance importance,
                                                          const std::string& description, bool autoRegister);
  // Shows title and text on the channel `fireTime` seconds from now; without a scheduler it is logged.
  static void SendNotify(const NotificationChannel& channel, const std::string& title, const std::string& text,
                         double fireTime);
  static void SendDefaultNotify(const std::string& title, const std::string& text, double fireTime);
  static void SendImportantNotify(const std::string& title, const std::string& text, double fireTime);
};

}  // namespace game
