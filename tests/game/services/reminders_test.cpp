// Reminders on the desktop: kept in the data folder's reminders.json until due, shown once when due (on the
// desktop's notification service, else in the game), never when cancelled, shown at the next start when
// they fell due while the game was closed; a damaged file is kept aside and costs only what it held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/wall_clock.h"
#include "game/services/desktop_notifications.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
// Times here are in ticks, the unit of deliveryLocal, so kNoon + kHour - 1 is the last moment
// before a reminder falls due.
constexpr vl::DateTicks kHour = 3600 * vl::kTicksPerSecond;
// A fixed moment passed to Tick by hand, which keeps these tests independent of the real clock.
constexpr vl::DateTicks kNoon = vl::kUnixEpochTicks + 1'798'545'600LL * vl::kTicksPerSecond;  // 2026-12-30 12:00

// The body carries the id, so the lists of shown texts tell which reminder appeared: id 2 gives
// "reminder 2".
LocalNotification Reminder(int id, vl::DateTicks at) {
  LocalNotification n;
  n.id = id;
  n.title = "Vellmora";
  n.body = "reminder " + std::to_string(id);
  n.largeIcon = "small_icon";
  n.deliveryLocal = at;
  return n;
}

// The file outlives each scheduler, so destroying one and calling Start again stands for closing
// and reopening the game.
class Reminders : public ::testing::Test {
 protected:
  Reminders() {
    file = dir / DesktopNotificationScheduler::kFileName;
  }

  // A game run over the file: the desktop answers or not; the toast is there or not.
  std::unique_ptr<DesktopNotificationScheduler> Start(bool desktopAnswers = false, bool toast = true) {
    auto s = std::make_unique<DesktopNotificationScheduler>(file);
    // Each presenter returns whether it showed the reminder. False from the desktop passes it on
    // to the toast, and false from both keeps it pending.
    s->SetPresenters(
        [this, desktopAnswers](const LocalNotification& n) {
          if (desktopAnswers) onDesktop.push_back(n.body);
          return desktopAnswers;
        },
        [this, toast](const LocalNotification& n) {
          if (toast) inGame.push_back(n.body);
          return toast;
        });
    return s;
  }

  vl::test::TempDir dir{"vl_reminders"};
  fs::path file;
  std::vector<std::string> onDesktop, inGame;
};

TEST_F(Reminders, ADueReminderShowsOnceACancelledOneNeverAndTheSameIdReplaces) {
  auto game = Start();
  game->Schedule(Reminder(1, kNoon + kHour));
  game->Schedule(Reminder(2, kNoon + 2 * kHour));
  game->Schedule(Reminder(2, kNoon + 3 * kHour));  // the newest schedule of an id wins
  game->Schedule(Reminder(3, kNoon + kHour));
  game->Cancel(3);
  game->Cancel(7);  // nothing pending under it: fine
  game->Tick(kNoon + kHour - 1);
  EXPECT_TRUE(inGame.empty());
  // Due means at or after the delivery time: the tick one unit earlier showed nothing, this one
  // shows it, and the next must not repeat it.
  game->Tick(kNoon + kHour);
  game->Tick(kNoon + kHour + 1);
  EXPECT_EQ(inGame, std::vector<std::string>{"reminder 1"});
  game->Tick(kNoon + 2 * kHour);
  EXPECT_EQ(inGame.size(), 1u) << "id 2 was moved to three o'clock";
  game->Tick(kNoon + 10 * kHour);
  EXPECT_EQ(inGame, (std::vector<std::string>{"reminder 1", "reminder 2"}));
  EXPECT_EQ(game->shownCount(), 2);
  // Counts calls to Schedule, including the replaced and the cancelled one: ids 1, 2, 2 and 3 make
  // 4.
  EXPECT_EQ(game->scheduledCount(), 4);
  EXPECT_TRUE(game->pending().empty());
}

TEST_F(Reminders, OneDueWhileTheGameWasClosedShowsAtTheNextStartAndACancelledOneDoesNot) {
  {
    auto game = Start();
    game->Schedule(Reminder(1, kNoon + kHour));
    // Thirty hours ahead lies beyond the five-hour ticks below, so this one stays pending through
    // both later starts.
    LocalNotification important = Reminder(2, kNoon + 30 * kHour);
    important.important = true;
    game->Schedule(important);
    game->Schedule(Reminder(5, kNoon + kHour));
    game->Cancel(5);
    game->Tick(kNoon);
  }  // the game closes
  ASSERT_TRUE(inGame.empty());
  auto next = Start();
  // Ids 1 and 2 come back from the file; the cancelled 5 was removed from it.
  ASSERT_EQ(next->pending().size(), 2u);
  next->Tick(kNoon + 5 * kHour);  // the first frame of the next start
  EXPECT_EQ(inGame, std::vector<std::string>{"reminder 1"});
  // Closed before the third run opens the same file, so what that run finds was written by this
  // one.
  next.reset();
  auto third = Start();
  third->Tick(kNoon + 5 * kHour);
  EXPECT_EQ(inGame.size(), 1u) << "shown reminders are gone from the file";
  ASSERT_EQ(third->pending().size(), 1u);
  EXPECT_TRUE(third->pending()[0].important) << "its channel's urgency is kept with it";
}

TEST_F(Reminders, TheDesktopShowsItWhenItAnswersTheToastWhenNotAndNothingLosesIt) {
  {
    auto desktop = Start(/*desktopAnswers=*/true);
    desktop->Schedule(Reminder(1, kNoon));
    desktop->Tick(kNoon);
    EXPECT_EQ(onDesktop, std::vector<std::string>{"reminder 1"});
    EXPECT_TRUE(inGame.empty());
    EXPECT_EQ(desktop->shownOnDesktop(), 1);
  }
  auto nowhere = Start(/*desktopAnswers=*/false, /*toast=*/false);  // no service, no toast yet (loading)
  nowhere->Schedule(Reminder(2, kNoon));
  // Both presenters return false, so the reminder is neither counted as shown nor dropped,
  // although it is an hour overdue.
  nowhere->Tick(kNoon + kHour);
  EXPECT_EQ(nowhere->shownCount(), 0);
  EXPECT_EQ(nowhere->pending().size(), 1u) << "kept for a frame that can show it";
  // A null desktop presenter is allowed and leads straight to the toast. The pending reminder is
  // kept when presenters are exchanged.
  nowhere->SetPresenters(nullptr, [this](const LocalNotification& n) {
    inGame.push_back(n.body);
    return true;
  });
  nowhere->Tick(kNoon + kHour);
  EXPECT_EQ(inGame, std::vector<std::string>{"reminder 2"});
}

TEST_F(Reminders, ADamagedFileIsKeptAsideAndTheGameGoesOnWithNothingPending) {
  // Three kinds of damage: JSON that breaks off, valid JSON whose root is not an object, and a
  // field of the wrong type.
  for (const char* text : {"{\"reminders\": [ {\"id\": 1, ", "[1, 2, 3]", "{\"reminders\": [{\"id\": \"one\"}]}"}) {
    SCOPED_TRACE(text);
    // Starts each round with an empty folder, or the file kept aside in the round before would be
    // counted again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file) << text;
    vl::LogCapture log;
    auto game = Start();
    EXPECT_TRUE(game->pending().empty());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("kept aside as"), std::string::npos) << log.Entries()[0].text;
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
      aside += e.path().filename().string().starts_with("reminders.json.damaged-") ? 1 : 0;
    EXPECT_EQ(aside, 1);
    // Scheduling after the damage must write a usable file, which the new scheduler below reads
    // back.
    game->Schedule(Reminder(1, kNoon));
    game.reset();
    EXPECT_EQ(Start()->pending().size(), 1u) << "a fresh file is written in its place";
  }
}

TEST_F(Reminders, EveryTextComesBackFromTheFileAsItWasWritten) {
  // The control character's literal is split because a hex escape takes every hex digit after it:
  // written in one piece, the e of "end" would join the \x07.
  struct Case {
    const char* what;
    std::string text;
  } const cases[] = {
      {"quotes and backslashes", "say \"dig\" \\ now"},
      {"a new line and a tab", "line one\nline\ttwo"},
      {"Russian", "Песок ждёт! Заберите награду"},
      {"a control character", std::string("bell\x07") + "end"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto game = Start();
      // The same id in every round replaces the reminder left by the round before, so exactly one
      // is pending each time.
      LocalNotification n = Reminder(4, kNoon + kHour);
      n.title = c.text;
      n.body = c.text + " body";
      n.largeIcon = c.text;
      game->Schedule(n);
    }
    auto next = Start();
    ASSERT_EQ(next->pending().size(), 1u);
    EXPECT_EQ(next->pending()[0].title, c.text);
    EXPECT_EQ(next->pending()[0].body, c.text + " body");
    EXPECT_EQ(next->pending()[0].largeIcon, c.text);
    EXPECT_EQ(next->pending()[0].deliveryLocal, kNoon + kHour);
  }
}

}  // namespace
}  // namespace game
