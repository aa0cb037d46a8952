/*
 * Builds the two notification channels and passes messages sent on them to a shared scheduler.
 * Start fills the static channels, and the two convenience senders each pick one and go through
 * SendNotify, which checks the registration, builds the notification and schedules it. The
 * channels and the scheduler pointer are static, so sending needs no component instance, but it
 * does need Start to have run first.
 */
#include "game/services/push_notifications.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/services/notifications_manager.h"

namespace game {

PushNotifications* PushNotifications::Instance = nullptr;
NotificationChannel PushNotifications::notifyDefaultChannel;
NotificationChannel PushNotifications::notifyImportantChannel;
NotificationScheduler* PushNotifications::scheduler = nullptr;

namespace {
// Counts up only when a notification is really scheduled: the first gets 100, the next 101.
int g_nextId = 100;  // ids of sent notifications, clear of the reminders' 1 and 2
}

void PushNotifications::Awake() { Instance = this; }

void PushNotifications::Start() {
  notifyDefaultChannel = CreateNewNotificationChannel("game_default_channel_id", "Default Channel",
                                                      ChannelImportance::Default, "Generic notifications", true);
  notifyImportantChannel = CreateNewNotificationChannel("game_important_channel_id", "Important Channel",
                                                        ChannelImportance::High, "Important messages", true);
}

void PushNotifications::OnDestroy() {
  // A newer component may have taken over Instance in its Awake; destroying the older one must not
  // clear that.
  if (Instance == this) Instance = nullptr;
}

NotificationChannel PushNotifications::CreateNewNotificationChannel(const std::string& id, const std::string& name,
                                                                    ChannelImportance importance,
                                                                    const std::string& description,
                                                                    bool autoRegister) {
  NotificationChannel channel{id, name, description, importance, false};
  // The desktop keeps no channel list: registering one only marks it usable.
  if (autoRegister) channel.registered = true;
  return channel;
}

void PushNotifications::SendNotify(const NotificationChannel& channel, const std::string& title,
                                   const std::string& text, double fireTime) {
  // A default-constructed channel is unregistered, so a message sent before Start is logged as an
  // error and dropped.
  if (!channel.registered) {
    vl::LogError("notification channel " + channel.Id + " is not registered");
    return;
  }
  // This path logs at once, whatever fireTime says, and uses up no id.
  if (!scheduler) {
    vl::Log("notification on " + channel.Id + ": " + title + ": " + text);
    return;
  }
  NotificationsManager manager(scheduler);
  LocalNotification n = manager.CreateNotification(g_nextId++, title, text, "small_icon", fireTime, false);
  // Urgency comes from the channel and must be set before Schedule receives the notification.
  n.important = channel.Importance == ChannelImportance::High;
  scheduler->Schedule(n);
}

void PushNotifications::SendDefaultNotify(const std::string& title, const std::string& text, double fireTime) {
  SendNotify(notifyDefaultChannel, title, text, fireTime);
}

void PushNotifications::SendImportantNotify(const std::string& title, const std::string& text, double fireTime) {
  SendNotify(notifyImportantChannel, title, text, fireTime);
}

VL_REGISTER(PushNotifications) { vl::ComponentClass<PushNotifications>("PushNotifications").Base<AsyncMono>(); }

}  // namespace game
