/*
 * Builds the reminder chain, publishes it through two global pointers and takes them back at the
 * end. A due reminder goes from the scheduler to the presenters given here: the desktop one, when
 * there is one, and the in-game toast. The frame tick drives the scheduler with local time, and
 * the report reads its counts.
 */
#include "game/composition/reminders.h"

#include "engine/app/application.h"
#include "engine/app/report.h"
#include "engine/core/engine.h"
#include "engine/storage/data_folder.h"
#include "game/presentation/reminder_toast.h"
#include "game/services/desktop_notifications.h"
#include "game/services/libnotify_presenter.h"
#include "game/services/notifications_manager.h"
#include "game/services/push_notifications.h"

namespace game {

// Members are built in the header's order, so the scheduler exists when the manager takes its raw
// pointer, and is destroyed after the manager.
GameReminders::GameReminders(vl::Application& app)
    : scheduler_(std::make_unique<DesktopNotificationScheduler>(
          app.dataFolder().File(DesktopNotificationScheduler::kFileName))),
      manager_(std::make_unique<NotificationsManager>(scheduler_.get())) {
  // A headless run never reaches the desktop: its reminders show in the game, the same in every run.
  if (!app.headless()) desktop_ = std::make_unique<LibnotifyPresenter>("Vellmora");
  // The lambda keeps this raw pointer; desktop_ is declared before scheduler_ and so outlives it.
  // Null selects an empty presenter.
  LibnotifyPresenter* desktop = desktop_.get();
  scheduler_->SetPresenters(
      desktop ? DesktopNotificationScheduler::Presenter([desktop](const LocalNotification& n) {
        return desktop->Show(n);
      })
              : DesktopNotificationScheduler::Presenter(),
      [](const LocalNotification& n) { return ReminderToast::Instance && ReminderToast::Instance->Show(n.title, n.body); });
  NotificationsManager::Instance = manager_.get();
  PushNotifications::scheduler = scheduler_.get();
}

GameReminders::~GameReminders() {
  // Cleared only while they still point here, so a newer instance's registration survives.
  if (NotificationsManager::Instance == manager_.get()) NotificationsManager::Instance = nullptr;
  if (PushNotifications::scheduler == scheduler_.get()) PushNotifications::scheduler = nullptr;
}

void GameReminders::Tick(vl::Application& app) { scheduler_->Tick(app.engine().wallClock().LocalNow()); }

void GameReminders::Write(vl::Report& report) const {
  report.Set("notificationsScheduled", scheduler_->scheduledCount());
  report.Set("notificationsShown", scheduler_->shownCount());
  report.Set("notificationsPending", static_cast<int>(scheduler_->pending().size()));
}

}  // namespace game
