/*
 * Turns a title, a text and an urgency into one libnotify request and answers whether it was
 * shown, so that the caller can fall back on something else. The constructor opens the library and
 * the destructor closes it, only if opening worked; without it Show answers false at once.
 */
#include "game/services/libnotify_presenter.h"

#include <libnotify/notify.h>

#include "engine/core/log.h"
#include "game/services/notifications_manager.h"

namespace game {

LibnotifyPresenter::LibnotifyPresenter(const std::string& appName) {
  initialised_ = notify_init(appName.c_str()) != FALSE;
}

LibnotifyPresenter::~LibnotifyPresenter() {
  if (initialised_) notify_uninit();
}

bool LibnotifyPresenter::Show(const std::string& title, const std::string& body, NotificationUrgency urgency) {
  if (!initialised_) return false;
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), "vellmora");
  if (!n) return false;
  notify_notification_set_urgency(n, urgency == NotificationUrgency::Critical ? NOTIFY_URGENCY_CRITICAL
                                     : urgency == NotificationUrgency::Low    ? NOTIFY_URGENCY_LOW
                                                                              : NOTIFY_URGENCY_NORMAL);
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error) != FALSE;
  if (!shown && !unavailableLogged_) {
    unavailableLogged_ = true;  // the session has no notification service: said once, then the toast shows
    vl::LogWarning(std::string("desktop notifications are not available: ") +
                   (error && error->message ? error->message : "no answer"));
  }
  // Freed only now because the warning above reads its message; the check is needed since
  // g_error_free does not accept null.
  if (error) g_error_free(error);
  // Gives up the reference that notify_notification_new returned; both outcomes of the show call
  // pass here.
  g_object_unref(G_OBJECT(n));
  return shown;
}

bool LibnotifyPresenter::Show(const LocalNotification& notification) {
  return Show(notification.title, notification.body,
              notification.important ? NotificationUrgency::Critical : NotificationUrgency::Normal);
}

}  // namespace game
