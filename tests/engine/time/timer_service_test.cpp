/*
 * Drives timers in two settings: a bare service advanced by hand with a scaled and an unscaled
 * frame time, and a scene whose engine steps the service between Update and LateUpdate. Callbacks
 * append to a shared list, so the expected lists pin down the order of firing and, for the bare
 * service, the frame as well. Making a timer fires nothing; that takes a later advance. Handles
 * may outlive their timer, owner or service and then report inactive.
 */
#include "engine/time/timer_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace vl {
namespace {

// A service stepped on its own at fixed frames; fired callbacks are recorded as "name@frame".
class Timers : public ::testing::Test {
 protected:
  // A negative unscaledDt means that both clocks get dt. The frame number rises before Advance, so
  // callbacks in the first step record frame 1.
  void Step(int n, double dt = 0.02, double unscaledDt = -1.0) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      timers.Advance(dt, unscaledDt < 0.0 ? dt : unscaledDt);
    }
  }
  // The name is captured by value because the callback outlives this call, while the frame is read
  // through this when the callback fires.
  TimerCallback Record(std::string name) {
    return [this, name] { fired.push_back(name + "@" + std::to_string(frame)); };
  }
  TimerService timers;
  std::vector<std::string> fired;
  int frame = 0;
};

using Fired = std::vector<std::string>;

TEST_F(Timers, DelayFiresOnceOnTheFrameItIsDue) {
  TimerHandle h = timers.Delay(1.0f, Record("once"));
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(h.remaining(), 1);
  // 49 frames of 0.02 s make 0.98 s, and the 50th reaches 1 s. Rounding in the summed frame times
  // must not push the firing to frame 51.
  Step(49);
  EXPECT_TRUE(fired.empty());
  Step(1);
  EXPECT_EQ(fired, (Fired{"once@50"}));
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(h.remaining(), 0);
  Step(100);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(Timers, RepeatingTimersFireTheirCountThenEnd) {
  TimerHandle three = timers.Repeat(0.1f, 3, Record("three"));
  int forever = 0;
  // The handle is declared before it is assigned because the callback captures it by reference and
  // disposes the timer through it.
  TimerHandle endless;
  endless = timers.Repeat(0.2f, -1, [&] {
    if (++forever == 4) endless.Dispose();  // disposing from inside its own callback
  });
  EXPECT_EQ(endless.remaining(), -1);
  // 14 frames reach 0.28 s, so the firings at 0.1 s and 0.2 s are done and one of three remains.
  Step(14);
  EXPECT_EQ(three.remaining(), 1);
  Step(100);
  EXPECT_EQ(fired, (Fired{"three@5", "three@10", "three@15"}));
  EXPECT_FALSE(three.IsActive());
  EXPECT_EQ(forever, 4);
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(Timers, ALongFrameCatchesUpInTimeOrder) {
  timers.Delay(0.33f, Record("a"));
  timers.Delay(0.1f, Record("b"));
  timers.Repeat(0.16f, 2, Record("r"));
  TimerHandle fast = timers.Repeat(0.1f, 10, Record("fast"));
  Step(1, 0.35);
  // Due at 0.1 b and fast (b is older), 0.16 r, 0.2 fast, 0.3 fast, 0.32 r, 0.33 a.
  EXPECT_EQ(fired, (Fired{"b@1", "fast@1", "r@1", "fast@1", "fast@1", "r@1", "a@1"}));
  // The firings at 0.1, 0.2 and 0.3 s fit into the 0.35 s frame, which leaves 10 - 3 = 7.
  EXPECT_EQ(fast.remaining(), 7);
}

TEST_F(Timers, UnscaledTimersRunWhileGameTimeStands) {
  timers.Delay(0.5f, Record("game"));
  timers.Delay(0.5f, Record("real"), TimerOptions{.unscaled = true});
  // The unscaled clock reaches 0.5 s in 25 frames while the scaled one stands at 0. The game timer
  // then needs 25 frames of its own, hence frame 50.
  Step(25, 0.0, 0.02);
  EXPECT_EQ(fired, (Fired{"real@25"}));
  Step(25, 0.02, 0.02);
  EXPECT_EQ(fired, (Fired{"real@25", "game@50"}));
}

TEST_F(Timers, TimersMadeDuringAnUpdateWaitForTheNext) {
  // A zero delay fires at the next update, never at once; a callback that re-arms itself fires once a frame.
  std::function<void()> again;
  // The function captures itself by reference in order to pass itself on, so it must stay in scope
  // until the last tick. Frames 1 and 2 arm another timer and frame 3 does not.
  again = [&] {
    fired.push_back("tick@" + std::to_string(frame));
    if (frame < 3) timers.Delay(0.0f, again);
  };
  timers.Delay(0.0f, again);
  EXPECT_TRUE(fired.empty());
  Step(5);
  EXPECT_EQ(fired, (Fired{"tick@1", "tick@2", "tick@3"}));
}

TEST_F(Timers, DisposingAnOwnerCancelsOnlyItsTimers) {
  TimerHandle a = timers.Delay(0.1f, Record("a"), TimerOptions{.owner = 7});
  timers.Repeat(0.1f, -1, Record("b"), TimerOptions{.owner = 7});
  timers.Delay(0.1f, Record("other"), TimerOptions{.owner = 8});
  // The result is the number of timers ended: the single and the repeating one of owner 7, then
  // none on the second call.
  EXPECT_EQ(timers.DisposeAll(7), 2);
  EXPECT_EQ(timers.DisposeAll(7), 0);
  EXPECT_EQ(timers.DisposeAll(0), 0);  // "no owner" is not an owner
  EXPECT_FALSE(a.IsActive());
  a.Dispose();  // stale: nothing happens
  Step(10);
  EXPECT_EQ(fired, (Fired{"other@5"}));
}

TEST_F(Timers, ManyDisposedTimersDoNotPileUp) {
  // Far-future timers disposed by the thousand leave heap entries behind; they are compacted away and the
  // live timers still fire in order.
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 100; ++i) timers.Delay(1000.0f, [] { FAIL(); }).Dispose();
    Step(1);
  }
  // The rounds above took 20 frames, so a delay of one frame is due on frame 21.
  timers.Delay(0.02f, Record("live"));
  Step(1);
  EXPECT_EQ(fired, (Fired{"live@21"}));
  EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(Timers, BadInputGivesDefinedResults) {
  LogCapture log;
  timers.Delay(std::nanf(""), Record("nan"));
  timers.Delay(-2.0f, Record("negative"));
  TimerHandle tight = timers.Repeat(0.0f, 3, Record("tight"));
  // A repeat count of 0 makes no timer and returns an inactive handle, whereas -1 repeats without
  // end.
  EXPECT_FALSE(timers.Repeat(0.5f, 0, Record("never")).IsActive());
  EXPECT_TRUE(log.Contains("Timer: delay nan is not a valid time; using 0"));
  EXPECT_TRUE(log.Contains("Timer: delay -2 is not a valid time; using 0"));
  EXPECT_TRUE(log.Contains("Timer: interval 0 is shorter than 1 ms; using 1 ms"));
  Step(1);
  // The two corrected delays are due at 0 and come first. The repeating timer is due at 1, 2 and 3
  // ms, all within the one 20 ms frame, so it uses up its count of 3 there.
  EXPECT_EQ(fired, (Fired{"nan@1", "negative@1", "tight@1", "tight@1", "tight@1"}));
  EXPECT_FALSE(tight.IsActive());

  // Broken frame times move neither clock.
  timers.Delay(0.01f, Record("later"));
  timers.Delay(0.01f, Record("later real"), TimerOptions{.unscaled = true});
  // Advance is called directly because Step would replace a negative unscaled time with dt. Ten
  // frames that counted would have made both 0.01 s timers due; the total stays at the five
  // earlier firings.
  for (int i = 0; i < 10; ++i) timers.Advance(std::nan(""), -1.0);
  EXPECT_EQ(fired.size(), 5u);

  TimerHandle orphan;
  {
    TimerService gone;
    orphan = gone.Delay(1.0f, [] { FAIL(); });
  }
  EXPECT_FALSE(orphan.IsActive());
  orphan.Dispose();  // its service is gone: nothing happens
}

// In a scene: timers run after Update and belong to components.
struct Owner : Component {
  // Update and LateUpdate dereference this pointer, so it must be set before the first step, as
  // MakeOwner does.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
};

class SceneTimers : public testing::EngineFixture {
 protected:
  Owner& MakeOwner(const char* name) {
    auto& o = scene().CreateGameObject(name).AddComponent<Owner>();
    o.log = &log;
    return o;
  }
  std::vector<std::string> log;
};

TEST_F(SceneTimers, FireBetweenUpdateAndLateUpdate) {
  Owner& o = MakeOwner("O");
  // At 0.02 s per frame, 0.04 s is due in the second frame, so the first frame logs no timer.
  TimerService::Of(scene()).Delay(o, 0.04f, [&] { log.push_back("timer"); });
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update", "timer", "late"}));
  EXPECT_EQ(&TimerService::Of(scene()), scene().GetSystem<TimerService>());
}

TEST_F(SceneTimers, AComponentsTimersEndWhenItIsDisabledDeactivatedOrDestroyed) {
  struct Case {
    const char* name;
    std::function<void(Owner&)> end;
  };
  const Case cases[] = {
      {"disabled", [](Owner& o) { o.SetEnabled(false); }},
      {"deactivated", [](Owner& o) { o.gameObject().SetActive(false); }},
      {"parent deactivated",
       [this](Owner& o) {
         // Only the ancestor goes inactive here; the owner's own object and component are not
         // switched off themselves.
         GameObject& parent = scene().CreateGameObject("Parent");
         o.transform().SetParent(&parent.transform());
         parent.SetActive(false);
       }},
      {"destroyed", [this](Owner& o) { scene().Destroy(o); }},
      {"object destroyed", [this](Owner& o) { scene().Destroy(o.gameObject()); }},
  };
  TimerService& timers = TimerService::Of(scene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner& doomed = MakeOwner("Doomed");
    Owner& bystander = MakeOwner("Bystander");
    // The callbacks hold references to these counters, which last for one round. The first timer
    // ends with its owner and the second fires its only time within the 12 steps.
    int doomedFired = 0, bystanderFired = 0;
    TimerHandle h = timers.Repeat(doomed, 0.02f, -1, [&] { ++doomedFired; });
    timers.Delay(bystander, 0.1f, [&] { ++bystanderFired; });
    Step(2);
    c.end(doomed);
    Step(10);
    // Two steps give two firings. Disabling or deactivating cancels at once, but a destroyed owner
    // lasts until its frame ends, so the next step still fires a third time. The std::string makes
    // the comparison one of text, not of pointers.
    EXPECT_EQ(doomedFired,
              c.name == std::string("destroyed") || c.name == std::string("object destroyed") ? 3 : 2);
    EXPECT_FALSE(h.IsActive());
    // This timer is due on the fifth step, three steps after the other owner was ended, which
    // shows that the cancellation is limited to one owner.
    EXPECT_EQ(bystanderFired, 1);
  }
}

TEST_F(SceneTimers, AnInactiveComponentGetsNoTimer) {
  LogCapture capture;
  Owner& o = MakeOwner("Sleeper");
  o.SetEnabled(false);
  EXPECT_FALSE(TimerService::Of(scene()).Delay(o, 0.1f, [] { FAIL(); }).IsActive());
  EXPECT_TRUE(
      capture.Contains("Timer: a component of 'Sleeper' that is not active and enabled gets no timer"));
  // Ten frames make 0.2 s, long enough for a 0.1 s timer to fire and fail the test if one had been
  // made after all.
  Step(10);
}

}  // namespace
}  // namespace vl
