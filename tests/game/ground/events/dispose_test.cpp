#include "game/ground/events/dispose.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/ground/events/event_manager.h"
#include "tests/game/ground/events/recording_listener.h"

namespace game {
namespace {

using testing::RecordingListener;

std::string Key() {
  return std::string("DisposeTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// One listener registered twice under Key(): the first registration's handle goes into `bag`, the second
// stays outside. A handle that removed more than once would take the second registration too.
class TwiceRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = EventManager::Add(Key(), listener.AsCallback()).AddTo(bag);
    outside = EventManager::Add(Key(), listener.AsCallback());
  }
  void TearDown() override { outside.Invoke(); }

  int Calls() {
    log.clear();
    EventManager::Invoke(Key());
    return static_cast<int>(log.size());
  }

  std::string log;
  RecordingListener listener{'L', &log};
  EventDisposal bag;
  DisposeContainer handle;  // the copy AddTo returned; shares its action with the bag's copy
  DisposeContainer outside;
};

TEST_F(TwiceRegistered, DisposingTheBagTwiceRemovesOnce) {
  EXPECT_EQ(Calls(), 2);
  bag.Dispose();
  EXPECT_TRUE(bag.IsEmpty());
  EXPECT_EQ(Calls(), 1);
  bag.Dispose();
  EXPECT_EQ(Calls(), 1);
}

TEST_F(TwiceRegistered, InvokingAHandleAfterItsBagWasDisposedChangesNothing) {
  bag.Dispose();
  EXPECT_FALSE(handle.IsHeld());
  handle.Invoke();
  EXPECT_EQ(Calls(), 1);
}

TEST_F(TwiceRegistered, InvokingAHandleTwiceRemovesOnce) {
  handle.Invoke();
  handle.Invoke();
  EXPECT_EQ(Calls(), 1);
  bag.Dispose();  // the bag's copy of the handle has run already
  EXPECT_EQ(Calls(), 1);
}

TEST_F(TwiceRegistered, DestroyingABagDisposesIt) {
  {
    EventDisposal scoped = std::move(bag);  // the moved-from bag is empty
    EXPECT_TRUE(bag.IsEmpty());
    EXPECT_EQ(scoped.Count(), 1u);
  }
  EXPECT_EQ(Calls(), 1);
}

TEST(EventDisposal, DisposesFrontToBackIncludingHandlesAddedMeanwhile) {
  std::string order;
  EventDisposal bag;
  bag.Add(DisposeContainer::FromAction([&] { order += '1'; }));
  bag.Add(DisposeContainer::FromAction([&] {
    order += '2';
    EXPECT_EQ(bag.Count(), 1u) << "a handle leaves the bag before it runs";
    bag.Add(DisposeContainer::FromAction([&] { order += '4'; }));
  }));
  bag.Add(DisposeContainer::FromAction([&] { order += '3'; }));
  bag.Dispose();
  EXPECT_EQ(order, "1234");
  EXPECT_TRUE(bag.IsEmpty());

  AddTo(DisposeContainer::FromAction([&] { order += '5'; }), bag);  // a disposed bag can be filled again
  bag.Dispose();
  EXPECT_EQ(order, "12345");
}

TEST(DisposeContainer, AnEmptyHandleDoesNothing) {
  DisposeContainer handle;
  EXPECT_FALSE(handle.IsHeld());
  handle.Invoke();
}

TEST(EventDisposal, DisposingDuringADispatchSkipsNoOtherListener) {
  // The game's pattern: a listener disposes its component's bag, which holds its own and a later
  // listener's registrations, while the event is being raised.
  std::string log;
  RecordingListener a{'A', &log}, b{'B', &log}, c{'C', &log}, d{'D', &log};
  EventDisposal others, component;
  EventManager::Add(Key(), a.AsCallback()).AddTo(others);
  EventManager::Add(Key(), b.AsCallback()).AddTo(component);
  EventManager::Add(Key(), c.AsCallback()).AddTo(component);
  EventManager::Add(Key(), d.AsCallback()).AddTo(others);
  b.script = [&](int) { component.Dispose(); };

  EventManager::Invoke(Key());
  EXPECT_EQ(log, "ABD");
  log.clear();
  EventManager::Invoke(Key());
  EXPECT_EQ(log, "AD");
}

}  // namespace
}  // namespace game
