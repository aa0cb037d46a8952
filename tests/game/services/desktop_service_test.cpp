// Reminders reaching a real desktop: a private session bus (dbus-daemon) with a small notification service
// of our own on it, owning org.freedesktop.Notifications as a desktop's would. What the game sends through
// libnotify must arrive there with its title, body and the urgency of its channel; a service that refuses
// leaves the reminder to the in-game toast. Skipped, with the reason, where no dbus-daemon can run.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "game/services/desktop_notifications.h"
#include "game/services/libnotify_presenter.h"
#include "game/services/notifications_manager.h"
#include "game/services/push_notifications.h"

// Declared by hand because POSIX asks the program itself to declare environ.
// PrivateSessionBus::Start hands it to posix_spawnp, so the daemon starts with the test's own
// environment.
extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;

// A session bus of this test's own; stopped with the fixture.
class PrivateSessionBus {
 public:
  // Empty on success, else why there is no bus.
  std::string Start() {
    int out[2];
    // The daemon reports its address on standard output, so a pipe takes the place of that stream
    // in the child and Start reads the other end.
    if (pipe(out) != 0) return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // its fd-limit notes
    char program[] = "dbus-daemon";
    char session[] = "--session";
    char nofork[] = "--nofork";
    // The 1 is a file descriptor: standard output, which the dup2 action above has turned into the
    // write end of the pipe.
    char print[] = "--print-address=1";
    char* argv[] = {program, session, nofork, print, nullptr};
    // Searches PATH for the program and returns an error number instead of setting errno, so any
    // nonzero result means that no child exists.
    const int spawned = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go before the read below. While it is open, a daemon that
    // dies without printing would leave read waiting forever instead of reporting end of file.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      // A failed spawn leaves the pid unspecified; zero tells the destructor that there is nothing
      // to stop.
      pid_ = 0;
      return "dbus-daemon cannot be started (not installed?)";
    }
    // Reading byte by byte up to the newline waits until the daemon has printed its address. End
    // of file or a read error also ends the loop, so a daemon that printed nothing shows up as an
    // empty address.
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
    if (address_.empty()) return "dbus-daemon printed no address";
    return {};
  }
  ~PrivateSessionBus() {
    // The check matters because kill with pid 0 would signal the test's whole process group.
    // waitpid then reaps the child, so no zombie stays behind between tests.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

struct Received {
  std::string app, summary, body;
  int urgency = -1;  // the "urgency" hint: 0 low, 1 normal, 2 critical; -1 when not sent
};

// org.freedesktop.Notifications on a connection and thread of its own (a call from the game blocks until
// the answer, so the service cannot share the game's thread).
class NotificationService {
 public:
  // Returns once Run has finished its setup, whether or not that succeeded, so owned() has its
  // final answer as soon as the object exists. The predicate also covers a thread that became
  // ready before the wait began.
  explicit NotificationService(std::string address) : address_(std::move(address)) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
  }
  ~NotificationService() {
    if (loop_) g_main_loop_quit(loop_);
    // Run uses this object's members until it returns, so they must not be destroyed before the
    // join.
    thread_.join();
  }
  // Read without the mutex: Run writes owned_ before it sets ready_ under the lock, and the
  // constructor has waited for that.
  bool owned() const { return owned_; }
  void SetRefusing(bool refusing) {
    std::lock_guard lock(mutex_);
    refusing_ = refusing;
  }
  // Hands out a copy made under the lock, because the service thread may append while the test is
  // still comparing.
  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // GDBus checks incoming calls against this description and rejects unknown methods or wrong
  // argument types before OnCall runs. The input types of Notify must therefore agree with the
  // format string that Answer unpacks.
  static constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

  // GDBus takes a plain function pointer, so this static function recovers the object from the
  // user data, which is the this pointer given at registration.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<NotificationService*>(self)->Answer(method, parameters, invocation);
  }

  // Runs on the service's thread. Each branch answers the invocation exactly once, since the
  // caller waits for a reply and answering uses the invocation up. Notify is the final branch: it
  // is the one declared method not named above it.
  void Answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    if (method == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "vellmora", "1", "1.2"));
    } else if (method == "GetCapabilities") {
      // The null ends the array; the ^as format reads strings until it meets one.
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (method == "CloseNotification") {
      // The method declares no output, and a null value is sent as an empty reply.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      // Held until the reply is sent, since refusing_ and received_ are shared with the test's
      // thread.
      std::lock_guard lock(mutex_);
      // A refused call is answered with a D-Bus error and leaves no entry in received_, so the
      // list counts accepted notifications alone.
      if (refusing_) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Notifications.Error.Refused",
                                                   "the desktop refuses notifications");
        return;
      }
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      GVariant* actions = nullptr;
      GVariant* hints = nullptr;
      gint32 timeout = 0;
      // The &s strings point into parameters and must not be freed, while each @ hands over a
      // reference that is released below. Received copies the strings, as parameters may go away
      // once the invocation is answered.
      g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions,
                    &hints, &timeout);
      Received r{app, summary, body};
      guchar urgency = 0;
      // The lookup matches a hint of type byte. One that is absent or of another type leaves
      // r.urgency at -1, which keeps it apart from a real 0.
      if (g_variant_lookup(hints, "urgency", "y", &urgency)) r.urgency = urgency;
      g_variant_unref(actions);
      g_variant_unref(hints);
      // Stored before the reply goes out, so a sender that has its answer can count on finding the
      // entry in received().
      received_.push_back(r);
      // The id is the list's size after the push: the first notification gets 1, the second 2, and
      // none gets 0.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", static_cast<guint32>(received_.size())));
    }
  }

  void Run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls to the context that is the thread's default when the object is
    // registered. Without this push they would go to the global context, which this thread's loop
    // does not run.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    // Opens a connection separate from the process's shared session connection, so game and
    // service meet as two clients of the bus. The message-bus flag makes GLib register with the
    // daemon, without which no name could be requested.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = connection ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
    if (node) {
      // Static because GDBus may use the table for as long as the object is registered. The
      // property handlers are null, as the interface declares no properties.
      static const GDBusInterfaceVTable vtable{&OnCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", node->interfaces[0],
                                        &vtable, this, nullptr, &error);
      // The object is registered before the name is requested, so whoever sees the name owned also
      // finds an object behind it. The call waits for its answer here, for five seconds at most,
      // and needs no running loop.
      GVariant* reply = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
      if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owned_ = result == 1;  // the primary owner
        g_variant_unref(reply);
      }
    }
    if (error) g_error_free(error);
    // Created even when setup failed, and before ready_ is set, so the destructor sees the pointer
    // after the constructor's wait.
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    // Serves calls until the destructor quits the loop. Without the name there is nothing to
    // serve, and the thread goes straight to its clean-up.
    if (owned_) g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    if (node) g_dbus_node_info_unref(node);
    if (connection) {
      // Closing the connection also makes the bus drop the name it owned.
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::string address_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false, owned_ = false, refusing_ = false;
  GMainLoop* loop_ = nullptr;
  std::vector<Received> received_;
};

// Each test gets its own daemon, service and reminders folder. SetUp goes from bus to environment
// variable to session connection to service, each step needing the one before it.
class DesktopService : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string problem = bus.Start();
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, so it
    // has to cope with members that were never filled.
    if (!problem.empty()) GTEST_SKIP() << "no private session bus: " << problem;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // The process's session connection must outlive our bus quietly: by default losing it ends the process.
    GError* error = nullptr;
    // GLib shares one session connection per process and reads the address when it makes it, so
    // the variable is set first. Holding a reference keeps that connection alive, and the exit
    // setting below then also covers libnotify, which uses the same one.
    session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!session) {
      const std::string why = error ? error->message : "unknown";
      if (error) g_error_free(error);
      GTEST_SKIP() << "the private session bus does not answer: " << why;
    }
    g_dbus_connection_set_exit_on_close(session, FALSE);
    service.emplace(bus.address());
    ASSERT_TRUE(service->owned()) << "the test service could not own org.freedesktop.Notifications";
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // array and not a literal.
    char pattern[] = "/tmp/vl_desktop_service_XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override {
    // The service closes its connection while the daemon is still running; the bus member is
    // stopped later, when the fixture is destroyed.
    service.reset();
    if (session) g_object_unref(session);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A game's scheduler over a fresh reminders file, showing through libnotify, else in the game.
  std::unique_ptr<DesktopNotificationScheduler> Game(LibnotifyPresenter& desktop) {
    auto s = std::make_unique<DesktopNotificationScheduler>(dir / DesktopNotificationScheduler::kFileName);
    // The presenter is captured by reference and must outlive the scheduler, so the tests declare
    // it first. Its bool result tells the scheduler whether the desktop took the reminder.
    s->SetPresenters([&desktop](const LocalNotification& n) { return desktop.Show(n); },
                     [this](const LocalNotification& n) {
                       toasts.push_back(n.body);
                       return true;
                     });
    return s;
  }

  PrivateSessionBus bus;
  GDBusConnection* session = nullptr;
  std::optional<NotificationService> service;
  fs::path dir;
  std::vector<std::string> toasts;
};

TEST_F(DesktopService, EachReminderReachesTheDesktopWithItsChannelsUrgency) {
  LibnotifyPresenter desktop("Vellmora");
  auto game = Game(desktop);
  // A static raw pointer: it is set back to null before game is destroyed, so no later test can
  // reach a dead scheduler.
  PushNotifications::scheduler = game.get();
  PushNotifications::notifyDefaultChannel = PushNotifications::CreateNewNotificationChannel(
      "game_default_channel_id", "Default Channel", ChannelImportance::Default, "Generic notifications", true);
  PushNotifications::notifyImportantChannel = PushNotifications::CreateNewNotificationChannel(
      "game_important_channel_id", "Important Channel", ChannelImportance::High, "Important messages", true);
  NotificationsManager reminders(game.get());
  reminders.SendSandCleanCompleteNotification(0);  // due at once
  PushNotifications::SendImportantNotify("Vellmora", "important news", 0);
  PushNotifications::SendDefaultNotify("Vellmora", "plain news", 0);
  PushNotifications::scheduler = nullptr;
  // A zero delay makes a reminder due at the moment it was scheduled. Ticking one second past the
  // present makes all three due, whatever time has passed between the calls.
  game->Tick(vl::SystemWallClock().LocalNow() + vl::kTicksPerSecond);

  const std::vector<Received> got = service->received();
  ASSERT_EQ(got.size(), 3u);
  struct Expected {
    const char* body;
    int urgency;
  };
  // Entries are looked up by body, so the test does not depend on the order of arrival. Default
  // importance is expected as urgency 1 and High as 2.
  for (const Expected& e : {Expected{"Enrichment is done! Renew your production!", 1},
                            Expected{"important news", 2}, Expected{"plain news", 1}}) {
    SCOPED_TRACE(e.body);
    const auto it = std::find_if(got.begin(), got.end(), [&](const Received& r) { return r.body == e.body; });
    ASSERT_NE(it, got.end());
    EXPECT_EQ(it->app, "Vellmora");
    EXPECT_EQ(it->summary, "Vellmora");
    EXPECT_EQ(it->urgency, e.urgency);
  }
  EXPECT_EQ(game->shownOnDesktop(), 3);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(DesktopService, ARefusingDesktopLeavesTheReminderToTheToastAndSaysSoOnce) {
  service->SetRefusing(true);
  LibnotifyPresenter desktop("Vellmora");
  auto game = Game(desktop);
  NotificationsManager reminders(game.get());
  vl::LogCapture log;
  reminders.SendSandCleanCompleteNotification(0);
  game->Tick(vl::SystemWallClock().LocalNow() + vl::kTicksPerSecond);
  reminders.SendSandCleanCompleteNotification(0);
  game->Tick(vl::SystemWallClock().LocalNow() + vl::kTicksPerSecond);
  // Both refused reminders must reach the toast, though the warning is logged for the first alone.
  EXPECT_EQ(toasts.size(), 2u);
  EXPECT_EQ(game->shownOnDesktop(), 0);
  // Counts matching lines instead of all entries, so unrelated log output does not disturb the
  // result.
  int warnings = 0;
  for (const auto& e : log.Entries())
    warnings += e.text.find("desktop notifications are not available") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);

  service->SetRefusing(false);  // the desktop comes back: the next reminder goes there again
  reminders.SendSandCleanCompleteNotification(0);
  game->Tick(vl::SystemWallClock().LocalNow() + vl::kTicksPerSecond);
  EXPECT_EQ(game->shownOnDesktop(), 1);
  // One entry after three reminders: the two refused calls were not recorded.
  EXPECT_EQ(service->received().size(), 1u);
}

}  // namespace
}  // namespace game
