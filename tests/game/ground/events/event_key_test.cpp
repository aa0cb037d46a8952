/*
 * Checks that an event key is decided by its name alone, whether it comes from a constant,
 * run-time text, an enumeration value or a lookup, and that the event manager treats all these
 * forms alike. Listeners are registered through one form and raised or removed through another.
 * The remaining tests cover the table behind the keys: it may grow while a dispatch is running,
 * and raising an event neither allocates nor leaves an entry for an unknown name.
 */
#include "game/ground/events/event_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "game/ground/events/event_manager.h"
#include "tests/game/ground/events/recording_listener.h"

namespace game {
namespace {

using testing::RecordingListener;

// Being constexpr, the key is built at compile time, so using it needs no interning at run time.
constexpr EventKey kStartGame{"StartGame"};

// A constant, an interned run-time name and a lookup by text are one event when their names are equal.
TEST(EventKey, EveryFormOfOneNameIsOneKey) {
  std::string text = "Storage_Fulled";
  const EventKey interned = EventKey::Intern(text);
  text = "overwritten";  // the key keeps its own copy of the name
  EXPECT_EQ(interned.name(), "Storage_Fulled");
  EXPECT_EQ(interned, EventKey("Storage_Fulled"));
  EXPECT_EQ(EventKey::ForLookup("Storage_Fulled"), interned);
  // Comparing the data pointers shows that both calls return the same stored characters, not two
  // equal copies.
  EXPECT_EQ(EventKey::Intern("Storage_Fulled").name().data(), interned.name().data()) << "interned once";

  EXPECT_NE(EventKey("Storage_Fulled"), EventKey("Storage_Not_Fulled"));
  EXPECT_NE(EventKey("Win"), EventKey("win")) << "names are case-sensitive";
  EXPECT_EQ(EventKeyOf(GameStatesEM::StartGame), kStartGame);
  EXPECT_TRUE(EventKey().empty());
  EXPECT_EQ(EventKey(), EventKey::Intern(""));
  EXPECT_FALSE(kStartGame.empty());
}

TEST(EventKey, KeysAndTextsReachTheSameListeners) {
  std::string log;
  RecordingListener byText{'T', &log}, byKey{'K', &log};
  // Declared after the listeners, so it is destroyed first and takes their registrations out while
  // they still exist.
  EventDisposal bag;
  EventManager::Add("EventKeyTest.Mixed", byText.AsCallback()).AddTo(bag);
  EventManager::Add(EventKey("EventKeyTest.Mixed"), byKey.AsCallback()).AddTo(bag);
  EventManager::Invoke(EventKey("EventKeyTest.Mixed"));
  EventManager::Invoke("EventKeyTest.Mixed");
  // Two raises reach both listeners in registration order, TK each time.
  EXPECT_EQ(log, "TKTK");
  EventManager::Remove(EventKey("EventKeyTest.Mixed"), byText.AsCallback());
  EventManager::Remove("EventKeyTest.Mixed", byKey.AsCallback());
  EventManager::Invoke(EventKey("EventKeyTest.Mixed"));
  EXPECT_EQ(log, "TKTK") << "each removed by the other form";
}

// Registrations under many new keys while a dispatch runs grow the key table under the running walk; the
// walk keeps its list and every new list works.
TEST(EventKey, TheTableGrowsUnderARunningDispatch) {
  std::string log;
  EventDisposal bag;
  // Sized up front because the callbacks point at the elements; growing the vector later would
  // move them.
  std::vector<RecordingListener> late(200);
  RecordingListener first{'A', &log}, second{'B', &log};
  first.script = [&](int call) {
    if (call != 1) return;
    for (std::size_t i = 0; i < late.size(); ++i) {
      late[i] = RecordingListener{'x', &log};
      EventManager::Add("EventKeyTest.Grow." + std::to_string(i), late[i].AsCallback()).AddTo(bag);
    }
  };
  EventManager::Add("EventKeyTest.Grow", first.AsCallback()).AddTo(bag);
  EventManager::Add("EventKeyTest.Grow", second.AsCallback()).AddTo(bag);
  EventManager::Invoke("EventKeyTest.Grow");
  // The new names are events of their own, so no x appears, and B still runs after the table has
  // grown.
  EXPECT_EQ(log, "AB");
  for (std::size_t i = 0; i < late.size(); ++i)
    EventManager::Invoke("EventKeyTest.Grow." + std::to_string(i));
  // One x from each of the 200 late listeners: none was lost in the growth.
  EXPECT_EQ(log, "AB" + std::string(late.size(), 'x'));
}

TEST(EventKey, RaisingAllocatesNothingAndRaisingAnUnknownNameKeepsNothing) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  RecordingListener listener;
  std::string log;
  listener.log = &log;
  EventDisposal bag;
  EventManager::Add(kStartGame, listener.AsCallback()).AddTo(bag);
  EventManager::Add<int>(kStartGame, Callback<void(int)>([](int) {})).AddTo(bag);

  // Read after the registrations, which are allowed to allocate; just the raises below are
  // measured.
  const uint64_t before = vl::AllocationCount();
  EventManager::Invoke(kStartGame);
  EventManager::Invoke<int>(kStartGame, 3);
  EventManager::Invoke(GameStatesEM::StartGame);
  EventManager::Invoke("StartGame");
  // At 26 characters the name exceeds the inline buffer of the common std::string implementations,
  // so a temporary string made from it would show up in the count.
  EventManager::Invoke("EventKeyTest.NobodyListens");
  EventManager::Invoke<int>("EventKeyTest.NobodyListens", 1);
  EXPECT_EQ(vl::AllocationCount() - before, 0u);
  // The three raises without an argument log a letter each; the int event has its own listener,
  // which logs nothing.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(SingleEventHandler::Store()->Find("EventKeyTest.NobodyListens"), nullptr);
}

}  // namespace
}  // namespace game
