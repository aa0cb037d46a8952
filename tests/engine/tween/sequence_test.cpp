/*
 * Composes tweens, gaps and callbacks into sequences, plays them and compares the recorded events,
 * each tagged with its frame, so that order and timing are checked together. Composition has to be
 * finished before the first update, because a started or nested sequence refuses further elements.
 * Once added, a tween is driven by its sequence and ends with it. Steps without a given frame time
 * last 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "tests/engine/tween/tween_test_support.h"

namespace vl {
namespace {

using Events = std::vector<std::string>;

class SequenceTest : public testing::TweenFixture {
 protected:
  // A linear float tween on `v` that records "<name>+" at its start and "<name>-" at its completion.
  Tween Leg(const std::string& name, float& v, float end, float duration) {
    // The getter and setter refer to the caller's variable, which therefore has to outlive the
    // tween.
    return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart(Record(name + "+"))
        .OnComplete(Record(name + "-"));
  }
  // Legs that matter only for their events share one variable; where they overlap they overwrite
  // each other's value, which the events do not depend on.
  Tween Leg(const std::string& name, float duration) { return Leg(name, scratch_, 1.0f, duration); }

  float scratch_ = 0.0f;
};

TEST_F(SequenceTest, ElementsStartAndFireInTimeOrderExactlyOnce) {
  Sequence s = tweens.CreateSequence();
  s.Append(Leg("a", 0.2f))                  // 0.0 - 0.2
      .Join(Leg("b", 0.1f))                 // 0.0 - 0.1, with a
      .AppendInterval(0.1f)                 // 0.2 - 0.3
      .AppendCallback(Record("cb1"))        // 0.3
      .Insert(0.05f, Leg("c", 0.1f))        // 0.05 - 0.15
      .InsertCallback(0.1f, Record("cb2"))  // 0.1
      .Append(Leg("d", 0.2f))               // 0.3 - 0.5, after the interval and cb1
      .OnStart(Record("seq+"))
      .OnComplete(Record("seq-"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Step(60, 0.01f);
  // Events due at the same time follow the order in which the elements were added: at 0.1 s the
  // end of b comes before cb2, and at 0.3 s cb1 comes before the start of d.
  EXPECT_EQ(events, (Events{"seq+@1", "a+@1", "b+@1", "c+@5", "b-@10", "cb2@10", "c-@15", "a-@20", "cb1@30",
                            "d+@30", "d-@50", "seq-@50"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, JoinStartsWithThePreviousAppendOrInsert) {
  Sequence s = tweens.CreateSequence();
  s.Append(Leg("a", 1.0f))
      .Join(Leg("b", 0.5f))
      .Join(Leg("c", 0.3f))  // still with a, not after b
      .Append(Leg("d", 0.2f))
      .Insert(2.0f, Leg("e", 0.1f))
      .Join(Leg("f", 0.4f))
      .OnComplete(Record("seq-"));
  // Joining b and c does not move the append position, so d runs from 1.0 to 1.2. f starts with e
  // at 2.0 and lasts until 2.4, the latest end of all and thus the duration.
  EXPECT_FLOAT_EQ(s.Duration(), 2.4f);
  Step(30, 0.1f);
  EXPECT_EQ(events, (Events{"a+@1", "b+@1", "c+@1", "c-@3", "b-@5", "a-@10", "d+@10", "d-@12", "e+@20",
                            "f+@20", "e-@21", "f-@24", "seq-@24"}));
}

TEST_F(SequenceTest, PrependAndDelaysMoveElementsInTheTimeline) {
  Sequence s = tweens.CreateSequence();
  s.Append(Leg("a", 0.2f))
      .PrependInterval(0.1f)                   // a moves to 0.1
      .Prepend(Leg("b", 0.1f))                 // b at 0, a moves to 0.2
      .Append(Leg("c", 0.1f).SetDelay(0.2f));  // the delay becomes a gap: 0.6 - 0.7
  EXPECT_FLOAT_EQ(s.Duration(), 0.7f);
  Step(15, 0.05f);
  // After both prepends a runs from 0.2 to 0.4. At 0.05 s per frame that is frames 4 to 8, and c,
  // delayed to 0.6, starts on frame 12.
  EXPECT_EQ(events, (Events{"b+@1", "b-@2", "a+@4", "a-@8", "c+@12", "c-@14"}));
}

TEST_F(SequenceTest, ChainedMovesStartFromWhereThePreviousOneEnded) {
  float x = 0.0f;
  Sequence s = tweens.CreateSequence();
  // Both legs are built while x is 0, yet each reads its start value only when it begins. Halfway
  // through, the second leg is thus at 2, between 1 and 3; a start value taken at building time
  // would give 1.5.
  s.Append(Leg("up", x, 1.0f, 0.1f)).Append(Leg("further", x, 3.0f, 0.1f));
  Step(5, 0.01f);
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  Step(10, 0.01f);
  EXPECT_NEAR(x, 2.0f, 1e-4f);
  Step(5, 0.01f);
  EXPECT_EQ(x, 3.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayEveryElementOncePerLoop) {
  float x = 0.0f;
  int steps = 0, completes = 0;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f).SetEase(Ease::Linear))
      .AppendCallback(Record("end"))
      .InsertCallback(0.0f, Record("begin"))
      .SetLoops(3)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  Step(4);
  EXPECT_NEAR(x, 0.8f, 1e-5f);
  Step(2);  // 0.12 s: the second loop restarted the move
  EXPECT_NEAR(x, 0.2f, 1e-5f);
  Step(20);
  // A frame on a loop boundary serves both loops: on frame 5 the callback at 0.1 s fires, then the
  // next loop's callback at 0. No loop follows frame 15, so nothing begins there.
  EXPECT_EQ(events, (Events{"begin@1", "end@5", "begin@5", "end@10", "begin@10", "end@15"}));
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(x, 1.0f);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndFireCallbacksOnTheWayBack) {
  float x = 0.0f;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f).SetEase(Ease::Linear))
      .InsertCallback(0.05f, Record("mid"))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Record("done"));
  Step(5);
  EXPECT_EQ(x, 1.0f);
  Step(1);
  EXPECT_NEAR(x, 0.8f, 1e-5f);
  Step(4);
  EXPECT_EQ(x, 0.0f);
  // The callback at 0.05 s is passed between frames 2 and 3. On the way back it lies at 0.15 s of
  // total time, between frames 7 and 8, so it fires a second time.
  EXPECT_EQ(events, (Events{"mid@3", "mid@8", "done@10"}));
}

TEST_F(SequenceTest, ANestedTweensLoopsTakeTheirPlaceInTheTimeline) {
  float x = 0.0f;
  int steps = 0;
  Sequence s = tweens.CreateSequence();
  s.Append(Leg("bounce", x, 1.0f, 0.1f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] {
     ++steps;
   })).AppendCallback(Record("after"));
  // Two loops of 0.1 s occupy 0.2 s, which puts the callback on frame 10. The leg's completion is
  // recorded once, after its last loop, although each loop counts as a step.
  EXPECT_FLOAT_EQ(s.Duration(), 0.2f);
  Step(5);
  EXPECT_EQ(x, 1.0f);
  Step(3);  // 0.16 s: on the way back
  EXPECT_NEAR(x, 0.4f, 1e-5f);
  Step(2);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(events, (Events{"bounce+@1", "bounce-@10", "after@10"}));
}

TEST_F(SequenceTest, NestedSequencesKeepTheirOwnTimeline) {
  Sequence inner = tweens.CreateSequence();
  inner.AppendCallback(Record("i0")).AppendInterval(0.1f).AppendCallback(Record("i1"));
  Sequence outer = tweens.CreateSequence();
  outer.AppendInterval(0.1f).Append(inner).AppendCallback(Record("o"));
  EXPECT_TRUE(inner.IsNested());
  EXPECT_FLOAT_EQ(outer.Duration(), 0.2f);
  Step(6, 0.05f);
  // The inner timeline is shifted by 0.1 s, so i0 is due on frame 2 and i1 on frame 4. i1 and o
  // share the time 0.2 s, and the nested sequence finishes first.
  EXPECT_EQ(events, (Events{"i0@2", "i1@4", "o@4"}));
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, CompletePlaysTheRestInOrderAndKillEndsTheNestedTweens) {
  float b = 0.0f;
  Tween a = Leg("a", 0.1f).OnKill(Record("a kill"));
  Sequence s = tweens.CreateSequence();
  s.Append(a)
      .AppendCallback(Record("cb"))
      .Append(Leg("b", b, 5.0f, 0.1f).OnKill(Record("b kill")))
      .OnComplete(Record("seq-"))
      .OnKill(Record("seq kill"));
  Step(2);
  // Complete plays the remaining 0.16 s within the call, so everything left is recorded on frame
  // 2. The kill events come after the sequence's completion, the nested tweens first and the
  // sequence last.
  s.Complete();
  EXPECT_EQ(b, 5.0f);
  EXPECT_EQ(events,
            (Events{"a+@1", "a-@2", "cb@2", "b+@2", "b-@2", "seq-@2", "a kill@2", "b kill@2", "seq kill@2"}));
  EXPECT_FALSE(a.IsActive());

  // Only the list is cleared; the frame count runs on, so the next start is recorded on frame 3.
  events.clear();
  float c = 0.0f;
  Tween leg = Leg("c", c, 1.0f, 0.1f);
  Sequence killed = tweens.CreateSequence();
  killed.Append(leg).AppendCallback(Record("never"));
  Step(2);
  killed.Kill();
  Step(10);
  // Two frames cover 0.04 s of 0.1 s. Kill leaves the value where it was and triggers neither the
  // leg's completion nor the callback.
  EXPECT_NEAR(c, 0.4f, 1e-5f);
  EXPECT_EQ(events, (Events{"c+@3"}));
  EXPECT_FALSE(leg.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, ZeroDurationSequenceFiresEverythingAtTheFirstUpdate) {
  float x = 0.0f;
  Sequence s = tweens.CreateSequence();
  s.AppendCallback(Record("first"))
      .InsertCallback(0.0f, Record("second"))
      .Append(Leg("snap", x, 2.0f, 0.0f))
      .OnComplete(Record("seq-"));
  // Even a sequence of length zero waits for an update; that one update then plays all elements in
  // the order they were added and completes the sequence.
  Step(1);
  EXPECT_EQ(events, (Events{"first@1", "second@1", "snap+@1", "snap-@1", "seq-@1"}));
  EXPECT_EQ(x, 2.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, UnscaledSequencesPlayUnderATimeScaleOfZero) {
  Sequence s = tweens.CreateSequence();
  s.AppendInterval(0.5f).AppendCallback(Record("paused menu tick")).SetUnscaled();
  timeScale = 0.0f;
  Step(25);
  EXPECT_EQ(events, (Events{"paused menu tick@25"}));
}

TEST_F(SequenceTest, InvalidCompositionsAreRefusedWithAnError) {
  LogCapture log;
  Tween started = Leg("started", 1.0f);
  // One update starts the tween, after which it can no longer be put into a sequence.
  Step(1);
  Sequence s = tweens.CreateSequence();
  s.Append(started);
  Tween nested = Leg("nested", 0.1f);
  Sequence other = tweens.CreateSequence();
  other.Append(nested);
  s.Append(nested);
  s.Append(s);
  s.Append(Tween());  // a null handle
  // There is one message for each refused append: the started tween, the one nested in another
  // sequence, the sequence itself and the null handle. None of them lengthens s.
  EXPECT_EQ(log.Count("Tween: Sequence.Append ignored: the tween is finished, started, already nested or the "
                      "sequence itself"),
            4);
  EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
  EXPECT_TRUE(nested.IsNested());

  nested.Kill();  // a nested tween ends with its sequence
  EXPECT_TRUE(nested.IsActive());
  EXPECT_TRUE(log.Contains("Tween: Kill ignored: a tween inside a sequence ends with its sequence"));

  // Endless loops would leave the sequence without an end, so the tween counts as 0.1 s and the
  // total becomes 0.1 + 0.1 = 0.2.
  other.Append(Leg("infinite", 0.1f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("Tween: a tween with infinite loops plays once inside a sequence"));
  EXPECT_FLOAT_EQ(other.Duration(), 0.2f);
  // This update starts the sequence and so closes it to further elements.
  Step(1);
  other.AppendInterval(1.0f);  // other has started
  EXPECT_TRUE(log.Contains("Tween: Sequence.AppendInterval ignored: the sequence has started or is nested"));
  EXPECT_FLOAT_EQ(other.Duration(), 0.2f);
}

}  // namespace
}  // namespace vl
