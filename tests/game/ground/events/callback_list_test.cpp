/*
 * Checks that a removal made while a callback list is being walked only empties its slot until the
 * outermost walk ends, and that a reference argument carries each listener's change on to the
 * next.
 */
#include "game/ground/events/callback_list.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/ground/events/recording_listener.h"

namespace game {
namespace {

using testing::RecordingListener;

TEST(CallbackList, ARemovalDuringADispatchIsCompactedWhenTheOutermostEnds) {
  CallbackList<> list;
  std::string log;
  RecordingListener a{'A', &log}, b{'B', &log}, c{'C', &log};
  list.Add(a.AsCallback());
  list.Add(b.AsCallback());
  list.Add(c.AsCallback());

  std::size_t slotsAfterInner = 0;
  a.script = [&](int call) {
    // A runs again inside the inner dispatch; without this guard it would raise the list without
    // end.
    if (call != 1) return;
    list.Invoke();  // the inner dispatch removes B
    slotsAfterInner = list.SlotCount();
  };
  b.script = [&](int call) {
    if (call != 1) return;
    EXPECT_TRUE(list.Remove(b.AsCallback()));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.SlotCount(), 3u) << "the entry stays, empty, while walks are running";
  };
  list.Invoke();
  // The outer walk logs A, the inner one ABC, then the outer passes B's emptied slot and logs C.
  EXPECT_EQ(log,
            "A"
            "ABC"
            "C");
  EXPECT_EQ(slotsAfterInner, 3u) << "the inner dispatch must not compact under the outer walk";
  EXPECT_EQ(list.SlotCount(), 2u);
  EXPECT_FALSE(list.IsDispatching());

  EXPECT_FALSE(list.Remove(b.AsCallback())) << "removed already";
  EXPECT_TRUE(list.Remove(c.AsCallback()));
  EXPECT_EQ(list.SlotCount(), 1u) << "outside a dispatch a removal erases at once";
}

TEST(CallbackList, ReferenceArgumentIsSharedByTheListenersInOrder) {
  CallbackList<int&> list;
  list.Add([](int& v) { v = v * 10 + 1; });
  list.Add([](int& v) { v = v * 10 + 2; });
  int value = 0;
  // 0 becomes 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12; the reverse order would give 21.
  list.Invoke(value);
  EXPECT_EQ(value, 12);
}

}  // namespace
}  // namespace game
