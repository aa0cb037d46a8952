/*
 * Steps a TweenManager by hand, without a scene or an engine, and checks values, callbacks and
 * handles after exact numbers of frames. Tweens reach the tested variables through getter and
 * setter lambdas, most of which capture locals by reference, so stepping has to happen while those
 * locals are alive. Step raises the frame counter before it calls Update, and Record stamps that
 * counter on each callback, so "kill@50" means the fiftieth update. With the default step of 0.02
 * s, 50 frames make one second, and the expected numbers follow from that.
 */
#include "engine/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/tween/tween_test_support.h"

namespace vl {
namespace {

using Events = std::vector<std::string>;

class TweenValue : public testing::TweenFixture {
 protected:
  // A float tween on `value` with every callback recorded.
  Tween FloatTween(float end, float duration) {
    // Linear ease makes the value a plain fraction of the distance, so expected numbers can be
    // worked out by hand. Updates go to a counter and not to `events`, which would otherwise gain
    // an entry per frame and hide the order of the other callbacks.
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart(Record("start"))
        .OnStepComplete(Record("step"))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"))
        .OnUpdate([this] { ++updates; });
  }
  // Shared by the tweens made with FloatTween and by some made by hand, so two running at once in
  // one test would write over each other.
  float value = 0.0f;
  int updates = 0;
};

TEST_F(TweenValue, OneSecondAtFixedStepsCompletesOnStepFiftyWithTheEndValue) {
  Tween t = FloatTween(10.0f, 1.0f);
  // 0.02 s of 1 s over a distance of 10 gives 0.2.
  Step(1);
  EXPECT_FLOAT_EQ(value, 0.2f);
  // Frame 49, or 0.98 s. The value is compared with a tolerance because 49 float steps have been
  // added up by now.
  Step(48);
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(value, 9.8f, 1e-4f);
  EXPECT_EQ(events, (Events{"start@1"}));
  // Summing 0.02f fifty times need not give exactly 1, yet completion must not slip to frame 51.
  Step(1);
  EXPECT_EQ(value, 10.0f);  // exactly, not 9.99999
  EXPECT_FALSE(t.IsActive());
  // The order within the last frame matters: the loop's step comes first, then completion, then
  // the kill that ends the handle.
  EXPECT_EQ(events, (Events{"start@1", "step@50", "complete@50", "kill@50"}));
  // The completing frame counts as an update too.
  EXPECT_EQ(updates, 50);
  // Frames after the end must not fire anything again; the record has also left the active count.
  Step(10);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenValue, EveryValueKindInterpolatesAndLandsOnItsEnd) {
  glm::vec3 pos(0.0f);
  glm::vec4 colour(1.0f, 0.0f, 0.0f, 1.0f);
  glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
  // A quarter turn about Y, starting from the identity rotation above, so the angle of `rot`
  // itself tells how far the tween has come.
  const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  tweens.To([&] { return pos; }, [&](glm::vec3 v) { pos = v; }, glm::vec3(2, 4, -6), 1.0f)
      .SetEase(Ease::Linear);
  tweens.To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(0, 1, 0, 0.5f), 1.0f)
      .SetEase(Ease::Linear);
  tweens.To([&] { return rot; }, [&](glm::quat q) { rot = q; }, quarter, 1.0f).SetEase(Ease::Linear);
  // Half of the duration. Alpha runs from 1 to 0.5, so it stands at 0.75, and the 90 degree turn
  // stands at 45.
  Step(25);
  EXPECT_NEAR(pos.x, 1.0f, 1e-5f);
  EXPECT_NEAR(pos.z, -3.0f, 1e-5f);
  EXPECT_NEAR(colour.r, 0.5f, 1e-5f);
  EXPECT_NEAR(colour.a, 0.75f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(rot)), 45.0f, 1e-3f);
  Step(25);
  // Exact comparisons: the last write has to be the end value as given, not an interpolation at 1
  // that may differ in the last bit.
  EXPECT_EQ(pos, glm::vec3(2, 4, -6));
  EXPECT_EQ(colour, glm::vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(rot, quarter);
}

TEST_F(TweenValue, FadeMovesOnlyAlphaAndRelativeAddsToTheStart) {
  glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
  // The getter and setter carry the whole colour, so red, green and blue pass through the tween
  // each frame and must come back bit for bit.
  tweens.ToAlpha([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, 0.0f, 0.5f);
  value = 5.0f;
  // With SetRelative the 2 is a distance and not a destination: 5 + 2 = 7.
  tweens.To([this] { return value; }, [this](float v) { value = v; }, 2.0f, 0.5f).SetRelative();
  Step(25);
  EXPECT_EQ(colour, glm::vec4(0.2f, 0.4f, 0.6f, 0.0f));
  EXPECT_EQ(value, 7.0f);
}

TEST_F(TweenValue, DefaultEaseIsOutQuadAndACurveCanReplaceIt) {
  tweens.To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
  float curved = 0.0f;
  // A curve over 0..2 s of curve time: its time range is stretched over the tween's duration.
  const AnimationCurve curve({{0.0f, 0.0f}, {1.0f, 0.8f}, {2.0f, 1.0f}});
  // Half of the tween is 1 s of curve time, which falls on the middle key: 0.8 of the way to 10 is
  // 8. Sampling at a key keeps the result independent of how the curve bends between keys.
  tweens.To([&] { return curved; }, [&](float v) { curved = v; }, 10.0f, 1.0f).SetEase(curve);
  Step(25);
  // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75; a linear default would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-5f);
  EXPECT_NEAR(curved, 8.0f, 1e-4f);
}

TEST_F(TweenValue, DelayWaitsThenCapturesTheStartValue) {
  // 25 frames of delay followed by 25 frames of tween, so the end falls on frame 50.
  Tween t = FloatTween(10.0f, 0.5f).SetDelay(0.5f);
  Step(10);
  value = 4.0f;  // changed during the delay: the tween starts from here
  Step(14);
  EXPECT_EQ(value, 4.0f);
  EXPECT_TRUE(events.empty());
  Step(1);  // 0.5 s: the delay ends, the tween starts at its start value
  EXPECT_EQ(events, (Events{"start@25"}));
  EXPECT_EQ(value, 4.0f);
  // 0.24 / 0.5 = 0.48 of the way from 4 to 10, or 6.88. Had the start been captured at creation,
  // the value would be 4.8.
  Step(12);  // 0.24 s of 0.5
  EXPECT_NEAR(value, 4.0f + 6.0f * 0.48f, 1e-4f);
  Step(13);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(events.back(), "kill@50");
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenValue, ZeroDurationCompletesAtTheFirstUpdateWithCallbacksOnce) {
  Tween now = FloatTween(3.0f, 0.0f);
  EXPECT_EQ(value, 0.0f);  // nothing happens before an update
  Step(1);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(events, (Events{"start@1", "step@1", "complete@1", "kill@1"}));
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(now.IsActive());

  // After a delay, and whatever its loops: infinite loops of nothing must not hang.
  events.clear();
  // The frame counter goes on from 1, so the five frames of delay are 2 to 6 and the callbacks
  // carry 6. Although the loops are infinite and yoyo, a single step is reported and the value
  // rests on the end.
  Tween later = FloatTween(-1.0f, 0.0f).SetDelay(0.1f).SetLoops(-1, LoopType::Yoyo);
  Step(4);
  EXPECT_TRUE(later.IsActive());
  Step(1);
  EXPECT_EQ(value, -1.0f);
  EXPECT_EQ(events, (Events{"start@6", "step@6", "complete@6", "kill@6"}));
}

TEST_F(TweenValue, RestartLoopsReplayFromTheStart) {
  // Each loop takes ten frames, so the whole tween takes thirty.
  Tween t = FloatTween(1.0f, 0.2f).SetLoops(3);
  Step(5);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  // Time past the end of a loop is carried into the next one: 0.02 s of 0.2 is a tenth of the way.
  // Elapsed(false) counts within the current loop only.
  Step(6);  // 0.22 s: second loop, 0.02 s in
  EXPECT_NEAR(value, 0.1f, 1e-4f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_NEAR(t.Elapsed(false), 0.02f, 1e-5f);
  // The last loop stays on the end value and does not wrap back to the start; its step callback
  // comes before completion.
  Step(19);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(events, (Events{"start@1", "step@10", "step@20", "step@30", "complete@30", "kill@30"}));
  EXPECT_EQ(t.Duration(true), 0.0f);  // stale handle
}

TEST_F(TweenValue, YoyoPlaysEveryOtherLoopBackwards) {
  // An uneven ease is used on purpose, since with a linear one a mirrored and an unmirrored way
  // back would look the same.
  FloatTween(1.0f, 0.2f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InQuad);
  Step(5);
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  // Half-way back the ease input is 0.5 again, giving 0.25. Easing the way back by itself would
  // give 1 - 0.25 = 0.75.
  Step(10);  // 0.3 s: backwards, mirrored ease: InQuad(1 - 0.5)
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  // 0.14 s into the second loop is 0.7 of it; 1 - 0.7 = 0.3, squared 0.09.
  Step(2);  // 0.34 s: InQuad(0.3)
  EXPECT_NEAR(value, 0.09f, 1e-5f);
  Step(3);
  EXPECT_EQ(value, 0.0f);  // an even number of yoyo loops ends where it started
  EXPECT_EQ(events, (Events{"start@1", "step@10", "step@20", "complete@20", "kill@20"}));
}

TEST_F(TweenValue, InfiniteLoopsRunUntilCompletedThenEndTheirCurrentLoop) {
  Tween t = FloatTween(1.0f, 0.1f).SetLoops(-1);
  // -1 stands for a total duration without end.
  EXPECT_EQ(t.Duration(true), -1.0f);
  // Five frames per loop: 500 frames make 100 loops, and two more leave the tween in the middle of
  // the next, so that Complete has something to finish.
  Step(502);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.CompletedLoops(), 100);
  EXPECT_EQ(std::count(events.begin(), events.end(), std::string("complete@0")), 0);
  // Complete acts at once, outside an update, so its callbacks carry the number of the last frame
  // that ran.
  t.Complete();
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(events.back(), "kill@502");
  EXPECT_EQ(events[events.size() - 2], "complete@502");
}

TEST_F(TweenValue, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expectedValue;
    Events expectedEvents;
  };
  // Ten linear frames of fifty reach 2 of 10. A plain kill leaves the value there and reports only
  // the kill; the completing one also reports the step and the completion.
  const Case cases[] = {
      {false, 2.0f, {"start@1", "kill@10"}},
      {true, 10.0f, {"start@1", "step@10", "complete@10", "kill@10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete ? "Kill(true)" : "Kill()");
    value = 0.0f;
    events.clear();
    // The counter starts over so that both cases can expect the same frame numbers.
    frame = 0;
    Tween t = FloatTween(10.0f, 1.0f);
    Step(10);
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(value, c.expectedValue);
    EXPECT_EQ(events, c.expectedEvents);
    EXPECT_FALSE(t.IsActive());
    // Kill(true) is the harsher check in the first case: if it reached a live record, the value
    // would jump from 2 to 10.
    t.Kill(true);  // a stale handle does nothing
    Step(5);
    EXPECT_FLOAT_EQ(value, c.expectedValue);
    EXPECT_EQ(events, c.expectedEvents);
  }
}

TEST_F(TweenValue, CompleteBeforeTheFirstUpdateStartsAndEnds) {
  value = 1.0f;
  Tween t = FloatTween(5.0f, 1.0f).SetDelay(3.0f);
  // Completing skips the three seconds of delay. OnStart still fires first, so code that pairs
  // start with complete sees both; no frame has run yet, hence the zeros.
  t.Complete();
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(events, (Events{"start@0", "step@0", "complete@0", "kill@0"}));
}

TEST_F(TweenValue, StaleHandlesStayStaleWhenTheirRecordIsReused) {
  Tween old = FloatTween(1.0f, 1.0f);
  old.Kill();
  float other = 0.0f;
  Tween fresh = tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
  // Both handles hold the same index, so the index alone cannot tell whether a handle is current.
  EXPECT_EQ(fresh.id().index, old.id().index);  // the slot is reused...
  EXPECT_FALSE(old.IsActive());                 // ...but the old handle does not see the new tween
  old.Kill();
  old.Pause();
  // If these setters reached the new tween, the delay of 5 s would keep `other` from getting to 1
  // within 50 frames, and its completion would fail the test.
  old.SetDelay(5.0f).SetLoops(3).OnComplete([] { FAIL(); });
  EXPECT_TRUE(fresh.IsActive());
  Step(50);
  EXPECT_EQ(other, 1.0f);
  EXPECT_FALSE(Tween().IsActive());  // a default handle is null
}

TEST_F(TweenValue, HandlesOutliveTheirManager) {
  // Declared outside the inner block so that the handle survives the manager that made it.
  Tween t;
  {
    TweenManager scoped;
    t = scoped.To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  // A completing kill would write 1 into `value` if the handle still reached its tween.
  t.Kill(true);  // no crash, no effect
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenValue, KillAllOfATargetLeavesOtherTargetsRunning) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  int killed = 0;
  tweens.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetTarget(7).OnKill([&] { ++killed; });
  // Normal steps do not advance this one, but KillAll has to find it all the same: it goes by
  // target and not by update mode.
  tweens.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetTarget(7).SetUpdate(UpdateMode::Late);
  tweens.To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f).SetTarget(8).SetEase(Ease::Linear);
  Step(5);
  EXPECT_EQ(tweens.KillAll(7), 2);
  // One and not two, because only the first of the killed tweens has a kill callback.
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(tweens.KillAll(7), 0);
  Step(5);
  // Ten frames in all, 0.2 s of 1 s, so the tween of target 8 kept its pace across the kill.
  EXPECT_NEAR(c, 0.2f, 1e-5f);
  EXPECT_EQ(tweens.KillAll(8, true), 1);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenValue, UpdateModesAdvanceOnlyInTheirOwnPhase) {
  float normal = 0.0f, late = 0.0f, fixed = 0.0f;
  // `v` is a reference parameter, so the lambdas bind to the caller's variable and stay valid
  // after `make` returns.
  auto make = [&](float& v, UpdateMode mode) {
    return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.1f).SetUpdate(mode);
  };
  make(normal, UpdateMode::Normal);
  make(late, UpdateMode::Late);
  make(fixed, UpdateMode::Fixed);
  Step(5, 0.02f, UpdateMode::Fixed);
  EXPECT_EQ(fixed, 1.0f);
  EXPECT_EQ(normal, 0.0f);
  EXPECT_EQ(late, 0.0f);
  Step(5, 0.02f, UpdateMode::Late);
  EXPECT_EQ(late, 1.0f);
  EXPECT_EQ(normal, 0.0f);
}

TEST_F(TweenValue, UnscaledTweensIgnoreATimeScaleOfZero) {
  float scaled = 0.0f, unscaled = 0.0f;
  tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
  Tween u = tweens.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
                .SetUnscaled()
                .OnComplete(Record("unscaled"));
  // Step multiplies only the first of the two times it passes to Update, so the scaled time is 0
  // while the unscaled time stays 0.02 s.
  timeScale = 0.0f;
  Step(50);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_EQ(events, (Events{"unscaled@50"}));
  EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenValue, PausedTweensHoldTheirTime) {
  Tween t = FloatTween(1.0f, 0.2f);
  Step(5);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // 0.4 s go by, twice the duration. The value stays at half, and five more frames finish the
  // tween, so paused time is not made up afterwards.
  Step(20);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  t.Play();
  Step(5);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenValue, CallbacksMayKillAndCreateTweens) {
  // A chain: each completion starts the next leg, which first moves in the following update.
  float x = 0.0f;
  Tween second;
  tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
    second = tweens.To([&] { return x; }, [&](float v) { x = v; }, 3.0f, 0.1f).SetEase(Ease::Linear);
  });
  // A tween that kills itself from its own update, and one killed from another's kill callback.
  Tween victim = FloatTween(5.0f, 1.0f);
  // Declared before it is assigned because its own update callback captures the handle by
  // reference.
  Tween suicidal;
  suicidal = tweens.To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).OnUpdate([&] {
    if (frame == 3) suicidal.Kill();
  });
  suicidal.OnKill([&] { victim.Kill(); });
  // On frame 5 the first leg ends and creates the second. `x` still being 1 shows that a tween
  // added during an update is not advanced by that same update.
  Step(5);
  EXPECT_EQ(x, 1.0f);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(suicidal.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(events, (Events{"start@1", "kill@3"}));
  // One frame of five over the distance from 1 to 3: 1 + 2 * 0.2 = 1.4.
  Step(1);
  EXPECT_NEAR(x, 1.4f, 1e-5f);
  Step(4);
  EXPECT_EQ(x, 3.0f);
}

TEST_F(TweenValue, BadInputGivesDefinedResults) {
  LogCapture log;
  // A NaN or negative duration completes at once; a NaN end value holds the start value.
  FloatTween(2.0f, std::nanf(""));
  float held = 1.0f;
  tweens.To([&] { return held; }, [&](float v) { held = v; }, std::nanf(""), 0.1f);
  glm::vec3 p(1.0f);
  // Both inputs are bad here. A single NaN component holds the whole vector, so x and z stay at 1
  // as well and do not go to 0.
  tweens.To([&] { return p; }, [&](glm::vec3 v) { p = v; }, glm::vec3(0, std::nanf(""), 0), -3.0f);
  Step(1);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(p, glm::vec3(1.0f));
  Step(10);
  EXPECT_EQ(held, 1.0f);
  EXPECT_TRUE(log.Contains("Tween: duration nan is not a valid time; using 0"));
  EXPECT_TRUE(log.Contains("Tween: duration -3 is not a valid time; using 0"));
  // Two warnings: one for `held`, one for `p`.
  EXPECT_EQ(log.Count("Tween: the end value is not a finite number; the tween keeps its start value"), 2);
  // NaN or negative frame times move nothing.
  value = 0.0f;
  Tween t = FloatTween(1.0f, 1.0f);
  // The scaled and the unscaled time are each tried with NaN and with a negative number.
  tweens.Update(UpdateMode::Normal, std::nanf(""), -1.0f);
  tweens.Update(UpdateMode::Normal, -0.5f, std::nanf(""));
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenValue, ThePoolGrowsOnlyWhenMoreTweensLiveAtOnce) {
  auto burst = [&](int n) {
    for (int i = 0; i < n; ++i) tweens.To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f);
    Step(5);
  };
  // Each tween lasts five frames, so a burst ends with all of its 300 records free again.
  burst(300);
  const int capacity = tweens.Capacity();
  EXPECT_GE(capacity, 300);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  // Later bursts have to fit into the freed records; an unchanged capacity shows that total use
  // does not grow the pool.
  for (int round = 0; round < 5; ++round) burst(300);
  EXPECT_EQ(tweens.Capacity(), capacity);
}

}  // namespace
}  // namespace vl
