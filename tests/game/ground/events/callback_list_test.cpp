/*
 * Checks that a callback list keeps its order and its entries when it is changed, including while
 * it is calling them. Recording listeners write their letters into one string, which shows who was
 * called and when, and their scripts change the list from inside a call. Count gives the live
 * entries and SlotCount the stored ones, which may differ until the outermost dispatch ends.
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
  // The outer walk calls A, whose script starts the inner walk: A again, then B, which removes
  // itself, then C. Back in the outer walk, B's slot is empty and is passed over, so only C
  // follows.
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

// Disposal in registration order takes entries off the front without shifting the rest; what stays keeps
// its order through later additions, removals in the middle and dispatches.
TEST(CallbackList, TakingRegistrationsOffTheFrontKeepsTheRestInOrder) {
  CallbackList<> list;
  std::string log;
  RecordingListener l[8] = {{'A', &log}, {'B', &log}, {'C', &log}, {'D', &log},
                            {'E', &log}, {'F', &log}, {'G', &log}, {'H', &log}};
  for (int i = 0; i < 6; ++i) list.Add(l[i].AsCallback());
  const auto run = [&] {
    log.clear();
    list.Invoke();
    return log;
  };
  EXPECT_TRUE(list.Remove(l[0].AsCallback()));
  EXPECT_TRUE(list.Remove(l[1].AsCallback()));
  EXPECT_FALSE(list.Remove(l[0].AsCallback())) << "removed already";
  EXPECT_TRUE(list.Remove(l[3].AsCallback()));  // the middle
  list.Add(l[6].AsCallback());
  EXPECT_EQ(run(), "CEFG");
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.SlotCount(), 4u);
  for (int i : {2, 4, 5}) EXPECT_TRUE(list.Remove(l[i].AsCallback()));
  EXPECT_EQ(run(), "G");
  EXPECT_EQ(list.SlotCount(), 1u);
  EXPECT_TRUE(list.Remove(l[6].AsCallback()));
  EXPECT_EQ(run(), "");
  // An emptied list takes entries again, and A, removed earlier, joins at the end like a new one.
  list.Add(l[7].AsCallback());
  list.Add(l[0].AsCallback());
  EXPECT_EQ(run(), "HA");
}

TEST(CallbackList, ReferenceArgumentIsSharedByTheListenersInOrder) {
  CallbackList<int&> list;
  // 0 becomes 1, then 1 * 10 + 2 = 12. The reverse order would give 21, and separate copies would
  // leave 0.
  list.Add([](int& v) { v = v * 10 + 1; });
  list.Add([](int& v) { v = v * 10 + 2; });
  int value = 0;
  list.Invoke(value);
  EXPECT_EQ(value, 12);
}

}  // namespace
}  // namespace game
