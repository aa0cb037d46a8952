/*
 * Runs coroutines on a component and checks when each of their segments executes. The first
 * segment runs inside StartRoutine, up to its first wait, and the later ones run as the fixture
 * steps frames. The coroutines report through references to locals of the test, so each test
 * brings its routines to an end, or cancels them, before those locals go away.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace vl::testing {
namespace {

using Routines = EngineFixture;

struct Host : Component {};

Routine CountFrames(std::vector<int64_t>& frames, const Time& time, int n) {
  for (int i = 0; i < n; ++i) {
    frames.push_back(time.frameCount);
    co_await NextFrame();
  }
  // The marker follows the last wait, so with n = 3 the values 0, 1 and 2 take two steps and the
  // third step adds -1.
  frames.push_back(-1);
}

TEST_F(Routines, FirstSegmentRunsAtOnceThenOnePerFrame) {
  auto& host = scene().CreateGameObject("H").AddComponent<Host>();
  std::vector<int64_t> frames;
  host.StartRoutine(CountFrames(frames, engine.time(), 3));
  EXPECT_EQ(frames, (std::vector<int64_t>{0}));
  Step(3);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, -1}));
  EXPECT_EQ(scene().routines().activeCount(), 0u);
}

Routine WaitThenMark(bool& done, double seconds, bool realtime) {
  if (realtime)
    co_await SecondsRealtime(seconds);
  else
    co_await Seconds(seconds);
  done = true;
}

TEST_F(Routines, SecondsFollowGameTimeAndRealtimeIgnoresTheTimeScale) {
  auto& host = scene().CreateGameObject("H").AddComponent<Host>();
  bool game = false, real = false;
  host.StartRoutine(WaitThenMark(game, 0.1, false));
  host.StartRoutine(WaitThenMark(real, 0.1, true));
  // Both waits have already begun when the scale drops to zero. Ten frames of 0.02 s are 0.2 s of
  // real time, beyond the 0.1 s wait, while game time gains nothing.
  engine.time().timeScale = 0.0;
  Step(10);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  engine.time().timeScale = 1.0;
  Step(4);
  EXPECT_FALSE(game);
  Step(1);
  EXPECT_TRUE(game) << "0.1 s at 0.02 s per frame ends on the fifth frame";
}

Routine Forever(int& ticks, bool& destroyed) {
  // Flag lives in the coroutine's frame, so its destructor shows that the frame was destroyed. The
  // loop has no exit of its own, so cancellation has to bring that about.
  struct Flag {
    bool& f;
    ~Flag() { f = true; }
  } flag{destroyed};
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(Routines, CancelledWithTheirOwnerAndLocalsDestroyed) {
  for (const char* how : {"disable", "deactivate", "destroy", "stop"}) {
    SCOPED_TRACE(how);
    GameObject& go = scene().CreateGameObject("H");
    auto& host = go.AddComponent<Host>();
    int ticks = 0;
    bool destroyed = false;
    host.StartRoutine(Forever(ticks, destroyed));
    Step(2);
    // One tick comes from StartRoutine and two from the steps.
    EXPECT_EQ(ticks, 3);
    std::string h = how;
    if (h == "disable") host.SetEnabled(false);
    if (h == "deactivate") go.SetActive(false);
    if (h == "destroy") scene().Destroy(go);
    if (h == "stop") host.StopAllRoutines();
    Step(2);
    EXPECT_TRUE(destroyed);
    // A destroyed owner lives to the end of its frame, so its routine gets that frame's turn.
    EXPECT_EQ(ticks, h == "destroy" ? 4 : 3);
    // The object is still alive in the other cases. Destroying it and stepping once more keeps
    // rounds apart.
    if (h != "destroy") scene().Destroy(go);
    Step();
  }
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child start");
  co_await NextFrame();
  log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent start");
  // Child runs to its first wait at once, and Parent resumes in the same frame in which Child
  // ends, so a single step adds both closing entries.
  co_await Child(log);
  log.push_back("parent after child");
}

TEST_F(Routines, AwaitingARoutineRunsItAsPart) {
  auto& host = scene().CreateGameObject("H").AddComponent<Host>();
  std::vector<std::string> log;
  host.StartRoutine(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

Routine StopsItself(Component& owner, int& after) {
  // The call comes from the running routine itself, so the current segment continues to the
  // co_await and nothing after it runs.
  owner.StopAllRoutines();
  co_await NextFrame();
  ++after;
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
  auto& host = scene().CreateGameObject("H").AddComponent<Host>();
  int after = 0;
  host.StartRoutine(StopsItself(host, after));
  Step(2);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scene().routines().activeCount(), 0u);
}

Routine Throws() {
  co_await NextFrame();
  // This is thrown from a resumed segment, so the exception arises inside Step, which must survive
  // it.
  throw std::runtime_error("boom");
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
  auto& host = scene().CreateGameObject("H").AddComponent<Host>();
  LogCapture log;
  host.StartRoutine(Throws());
  Step();
  EXPECT_TRUE(log.Contains("routine failed: boom"));
  EXPECT_EQ(scene().routines().activeCount(), 0u);
}

}  // namespace
}  // namespace vl::testing
