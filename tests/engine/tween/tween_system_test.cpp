/*
 * Runs tweens on scene objects inside whole engine frames, where their order relative to component
 * hooks and object destruction matters. The manager comes from TweenSystem::Of for the fixture's
 * scene, and Step drives the full frame instead of calling the manager directly. Frame counts rest
 * on 0.02 s per frame unless a step is given. A probe component looks at values from within
 * FixedUpdate, Update and LateUpdate.
 */
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace vl {
namespace {

// Runs the given functions in its frame hooks, to look at tweened values at each phase of the frame.
struct Probe : Component {
  // A test sets only the hooks it needs. The checks below are required because calling an empty
  // std::function throws.
  std::function<void()> fixed, update, late;
  void FixedUpdate() override {
    if (fixed) fixed();
  }
  void Update() override {
    if (update) update();
  }
  void LateUpdate() override {
    if (late) late();
  }
};

class TweenSystemTest : public testing::EngineFixture {
 protected:
  TweenManager& tweens() { return TweenSystem::Of(scene()); }
  GameObject& Make(const char* name, glm::vec3 position = glm::vec3(0.0f)) {
    GameObject& go = scene().CreateGameObject(name);
    go.transform().SetPosition(position);
    return go;
  }
};

TEST_F(TweenSystemTest, MoveCompletesOnFrameFiftyAtItsEnd) {
  Transform& t = Make("Unit").transform();
  int completes = 0;
  Tween move =
      tweens().Move(t, glm::vec3(5, 0, -2), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  // 0.98 of the way to 5 is 4.9; one more frame has to land exactly on the end.
  Step(49);
  EXPECT_TRUE(move.IsActive());
  EXPECT_NEAR(t.position().x, 4.9f, 1e-4f);
  Step(1);
  EXPECT_EQ(t.position(), glm::vec3(5, 0, -2));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(move.IsActive());
  Step(5);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenSystemTest, TransformChannelsReachTheirEnds) {
  GameObject& parent = Make("Parent", glm::vec3(10, 0, 0));
  GameObject& child = scene().CreateGameObject("Child", &parent.transform());
  Transform& c = child.transform();
  Transform& spinner = Make("Spinner").transform();
  Transform& looker = Make("Looker", glm::vec3(1, 0, 1)).transform();
  Transform& turner = Make("Turner").transform();
  // The local move ends at local x = 0, so in the world the child stays at its parent's x = 10.
  tweens().LocalMove(c, glm::vec3(0, 2, 0), 0.5f);
  tweens().Scale(c, 3.0f, 0.5f);
  // Start and end are the same orientation. A shortest-path rotation would not move at all, which
  // is why the half-way angle is checked below.
  tweens().Rotate(spinner, glm::vec3(0, 360, 0), 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
  // The direction is target minus position, (0, 0, 4), straight along +Z. Taking the target point
  // itself as a direction would tilt it towards x.
  tweens().LookAt(looker, glm::vec3(1, 0, 5), 0.5f);
  tweens().LocalRotate(turner, glm::vec3(0, 90, 0), 0.5f);
  Step(25);
  EXPECT_NEAR(spinner.eulerAngles().y, 180.0f, 0.01f);  // a full circle: half-way is the back, not the start
  EXPECT_EQ(c.localPosition(), glm::vec3(0, 2, 0));
  EXPECT_NEAR(c.position().x, 10.0f, 1e-5f);
  EXPECT_EQ(c.localScale(), glm::vec3(3.0f));
  EXPECT_NEAR(glm::dot(looker.forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
  // A yaw of 90 degrees carries forward from +Z to +X.
  EXPECT_NEAR(glm::dot(turner.forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
  Step(25);
  // Forward vectors are compared because the same orientation can be written with different angles
  // or quaternion signs.
  EXPECT_NEAR(glm::dot(spinner.forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(TweenSystemTest, PunchScaleSwingsAndReturnsToTheStart) {
  Transform& t = Make("Coin").transform();
  t.SetLocalScale(glm::vec3(2.0f));
  float largest = 0.0f;
  // The peak is sampled after each step, since at the end the scale is back at 2 and shows nothing
  // of the swing. A punch of 0.5 on a scale of 2 may reach 2.5 at the most.
  tweens().PunchScale(t, glm::vec3(0.5f), 0.5f, 2).OnUpdate([&] {
    largest = std::max(largest, t.localScale().x);
  });
  Step(25);
  // Exact: repeated punches must not let the scale drift.
  EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
  EXPECT_GT(largest, 2.3f);
  EXPECT_LE(largest, 2.5f);
}

TEST_F(TweenSystemTest, JumpLandsOnAMovingTargetPlusOffset) {
  Transform& unit = Make("Unit").transform();
  Transform& cell = Make("Cell", glm::vec3(4, 0, 0)).transform();
  int arrivals = 0;
  tweens().Jump(unit, cell, 2.0f, 1, 0.5f, glm::vec3(0, 1, 0)).SetEase(Ease::Linear).OnComplete([&] {
    ++arrivals;
  });
  auto& vehicle = Make("Driver").AddComponent<Probe>();
  vehicle.update = [&] { cell.Translate(glm::vec3(0, 0, 0.1f)); };  // the cell rides on the vehicle
  Step(12);
  // After the Update of frame 13 the cell is at z = 1.3, and the tween, which runs after Update, has
  // played 0.26 s of 0.5: the arc is near its top.
  Step(1);
  // The target is read anew each frame: 0.26 / 0.5 = 0.52 of the way to a cell now at z = 1.3.
  EXPECT_NEAR(unit.position().z, 1.3f * 0.52f, 1e-4f);
  // Two parts add up: 0.52 of the offset of 1, and a parabola of height 2, 2 * 4 * 0.52 * 0.48,
  // which is about 2.52 together.
  EXPECT_NEAR(unit.position().y, 1.0f * 0.52f + 2.0f * 4.0f * 0.52f * 0.48f, 1e-4f);
  Step(12);
  EXPECT_EQ(arrivals, 1);
  // Frame 25: the cell has moved on to z = 2.5, and the landing follows it there.
  EXPECT_EQ(unit.position(), cell.position() + glm::vec3(0, 1, 0));
}

TEST_F(TweenSystemTest, ADestroyedTargetEndsItsTweensWithoutCallbacks) {
  GameObject& doomed = Make("Doomed");
  int callbacks = 0;
  Tween move = tweens()
                   .Move(doomed.transform(), glm::vec3(1, 0, 0), 1.0f)
                   .OnComplete([&] { ++callbacks; })
                   .OnKill([&] { ++callbacks; });
  // A sequence keeps going when one of its tweens loses its object.
  GameObject& survivor = Make("Survivor");
  bool sequenceDone = false;
  Sequence s = tweens().CreateSequence();
  s.Append(tweens().Move(survivor.transform(), glm::vec3(0, 1, 0), 0.2f))
      .Join(tweens().Scale(doomed.transform(), 2.0f, 0.2f))
      .AppendCallback([&] { sequenceDone = true; });
  Step(2);
  // Destruction is deferred, so the object lives through the next frame and its tween is still
  // active after it.
  scene().Destroy(doomed);
  Step(1);  // destroyed at the end of this frame
  EXPECT_TRUE(move.IsActive());
  Step(1);
  EXPECT_FALSE(move.IsActive());
  // Neither completion nor kill is reported, since such callbacks would probably touch the object
  // that is gone.
  EXPECT_EQ(callbacks, 0);
  Step(10);
  EXPECT_TRUE(sequenceDone);
  EXPECT_EQ(survivor.transform().position(), glm::vec3(0, 1, 0));
}

TEST_F(TweenSystemTest, ALinkedTweenDiesQuietlyWithItsComponent) {
  struct Volume : Component {
    float level = 0.0f;
  };
  GameObject& go = Make("Engine sound");
  auto& volume = go.AddComponent<Volume>();
  int kills = 0;
  // The tween knows the component only through two lambdas holding a reference. SetLink is what
  // ties its life to the component's.
  Tween fade =
      tweens()
          .To([&volume] { return volume.level; }, [&volume](float v) { volume.level = v; }, 1.0f, 1.0f)
          .SetLink(volume)
          .OnKill([&] { ++kills; });
  Step(5);
  EXPECT_GT(volume.level, 0.0f);
  scene().Destroy(volume);
  Step(2);  // after this the setter would write into freed memory
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(kills, 0);
}

TEST_F(TweenSystemTest, KillAllOfAnObjectLeavesOthersRunning) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  tweens().Move(a.transform(), glm::vec3(1, 0, 0), 1.0f);
  tweens().Scale(a.transform(), 2.0f, 1.0f);
  Tween other = tweens().Move(b.transform(), glm::vec3(1, 0, 0), 1.0f);
  Step(5);
  // The tweens were made on the transform but are found through its game object; the next line
  // shows that the transform works as well.
  EXPECT_EQ(tweens().KillAll(a), 2);
  EXPECT_EQ(tweens().KillAll(b.transform(), true), 1);
  EXPECT_EQ(b.transform().position(), glm::vec3(1, 0, 0));
  EXPECT_FALSE(other.IsActive());
}

TEST_F(TweenSystemTest, EachUpdateModeRunsInItsPhaseOfTheFrame) {
  float normal = 0.0f, late = 0.0f, fixed = 0.0f;
  // `v` refers to the caller's variable, so the lambdas stay valid after this helper returns.
  auto tweenOf = [&](float& v, UpdateMode mode) {
    tweens()
        .To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetUpdate(mode);
  };
  tweenOf(normal, UpdateMode::Normal);
  tweenOf(late, UpdateMode::Late);
  tweenOf(fixed, UpdateMode::Fixed);
  auto& probe = Make("Probe").AddComponent<Probe>();
  std::vector<float> fixedSeen, updateSeen, lateSeen;
  probe.fixed = [&] { fixedSeen.push_back(fixed); };
  probe.update = [&] { updateSeen.push_back(normal); };
  // One number shows both facts: 0.6 means that the normal tween has moved and the late one has
  // not.
  probe.late = [&] { lateSeen.push_back(normal - late); };
  Step(1, 0.06);  // three fixed steps in one frame
  // FixedUpdate runs before the fixed tweens of its step.
  ASSERT_EQ(fixedSeen.size(), 3u);
  // Each fixed step of 0.02 s is a fifth of the 0.1 s duration. The second FixedUpdate sees the
  // result of one step, the third that of two.
  EXPECT_NEAR(fixedSeen[1], 0.2f, 1e-5f);
  EXPECT_NEAR(fixedSeen[2], 0.4f, 1e-5f);
  EXPECT_NEAR(fixed, 0.6f, 1e-5f);
  // Update sees last frame's normal tweens; LateUpdate sees this frame's, with the late ones still behind.
  EXPECT_EQ(updateSeen, std::vector<float>{0.0f});
  ASSERT_EQ(lateSeen.size(), 1u);
  // The normal tween gets the whole frame at once: 0.06 / 0.1 = 0.6.
  EXPECT_NEAR(lateSeen[0], 0.6f, 1e-5f);
  EXPECT_NEAR(late, 0.6f, 1e-5f);
}

TEST_F(TweenSystemTest, UnscaledTweensRunWhileTheGameIsPaused) {
  Transform& menu = Make("Menu").transform();
  Transform& world = Make("World").transform();
  tweens().Move(menu, glm::vec3(0, 1, 0), 1.0f).SetUnscaled();
  tweens().Move(world, glm::vec3(0, 1, 0), 1.0f);
  // Set after the tweens are made and before any frame runs, so the scaled one gets no time at all
  // and stays exactly at its start.
  engine.time().timeScale = 0.0;
  Step(50);
  EXPECT_EQ(menu.position(), glm::vec3(0, 1, 0));
  EXPECT_EQ(world.position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace vl
