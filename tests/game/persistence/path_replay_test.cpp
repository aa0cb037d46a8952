// Recording the vehicle's path and replaying it with the painters after a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/storage/preferences_store.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/transparent_painter.h"
#include "game/ground/events/event_manager.h"
#include "game/persistence/path_repeater.h"
#include "game/persistence/path_saver.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using Chunks = std::vector<std::pair<int, int>>;

TEST(PathChunks, EveryPoseIsCoveredByOneRunPerMoverAtMost) {
  const struct {
    int n, k;
    Chunks expected;
  } cases[] = {
      {10, 3, {{0, 3}, {3, 6}, {6, 9}}},   // no mover takes a lone last pose
      {11, 3, {{0, 3}, {3, 6}, {6, 10}}},  // n mod k = 2: the last poses are still replayed
      {12, 3, {{0, 3}, {3, 7}, {7, 11}}},
      {2, 3, {{0, 1}}},  // fewer segments than movers: the rest stay idle
      {3, 3, {{0, 1}, {1, 2}}},
      {4, 1, {{0, 3}}},
      {1, 3, {}},  // nothing to move along
      {0, 3, {}},
      {5, 0, {}},  // no movers: no division by zero
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathChunks(c.n, c.k), c.expected) << c.n << " poses, " << c.k << " movers";

  for (int n = 0; n <= 40; ++n) {
    for (int k = 0; k <= 6; ++k) {
      const Chunks chunks = PathChunks(n, k);
      if (n < 2 || k < 1) {
        EXPECT_TRUE(chunks.empty());
        continue;
      }
      ASSERT_EQ(static_cast<int>(chunks.size()), std::min(k, n - 1));
      EXPECT_EQ(chunks.front().first, 0);
      EXPECT_EQ(chunks.back().second, n - 1);
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_LT(chunks[i].first, chunks[i].second) << "an empty run";
        if (i > 0) {
          EXPECT_EQ(chunks[i].first, chunks[i - 1].second) << "runs join";
        }
      }
    }
  }
}

class PathReplayTest : public vl::testing::EngineFixture {
 protected:
  PathReplayTest() : store(vl::PreferencesStore::OpenInMemory()) {
    engine.Provide<vl::PreferencesStore>(store.get());
    vl::TweenSystem::Of(scene());
    vehicle = &scene().CreateGameObject("Vehicle");
    vehicle->SetActive(false);  // woken once configured
    saver = &vehicle->AddComponent<PathSaver>();
    for (int i = 0; i < 3; ++i) {
      vl::GameObject& m = scene().CreateGameObject("M" + std::to_string(i), &vehicle->transform());
      movers.push_back(&m.AddComponent<TransparentPainter>());
    }
    repeater = &vehicle->AddComponent<PathRepeater>();
    for (TransparentPainter* m : movers) repeater->_movers.push_back(m);
    repeater->_parameters.duration = 1.0f;
    repeater->_parameters.ease = vl::Ease::Linear;
    vehicle->SetActive(true);
    saver->LateStartAsync();  // the level's staged start, which records only once it has run
    EventManager::Add("Hide_Loader", Callback<void()>([this] { hides.push_back(engine.time().time); }))
        .AddTo(events);
    EventManager::Add("Level_Prepared", Callback<void()>([this] { prepared.push_back(engine.time().time); }))
        .AddTo(events);
    Step();
  }
  ~PathReplayTest() override {
    events.Dispose();
    engine.scenes().UnloadAll();
    PathRepeater::Repeated = true;
  }

  static vl::nrbf::Value Path(int n) {
    std::vector<TransformState> poses;
    for (int i = 0; i < n; ++i)
      poses.push_back({{float(i) * 2.0f, 0.0f, 1.0f}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    return ToList(poses);
  }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::GameObject* vehicle = nullptr;
  PathSaver* saver = nullptr;
  PathRepeater* repeater = nullptr;
  std::vector<TransparentPainter*> movers;
  EventDisposal events;
  std::vector<double> hides, prepared;
};

TEST_F(PathReplayTest, RecordsAtStartAndAfterMovingFurtherThanTheMinimumDistance) {
  ASSERT_EQ(saver->States.size(), 1u);
  EXPECT_TRUE(saver->CaptureState().IsNull()) << "one pose is not worth saving";
  vehicle->transform().SetPosition(
      {0.9f, 0, 0});  // within 1 m: a standing or creeping vehicle records nothing
  Step(3);
  EXPECT_EQ(saver->States.size(), 1u);
  vehicle->transform().SetPosition({1.1f, 0, 0});
  Step();
  vehicle->transform().SetPosition({1.5f, 0, 0});  // 0.4 m from the last pose
  Step();
  ASSERT_EQ(saver->States.size(), 2u);
  EXPECT_FLOAT_EQ(saver->States[1].Position.x, 1.1f);
  std::vector<TransformState> saved;
  ASSERT_TRUE(FromList(saver->CaptureState(), saved));
  EXPECT_EQ(saved.size(), 2u);
}

TEST_F(PathReplayTest, APathOfOnePoseEndsAfterAFifthOfASecondWithoutMoving) {
  const glm::vec3 home = movers[0]->transform().position();
  saver->RestoreState(Path(1));
  EXPECT_TRUE(saver->States.empty());
  EXPECT_FALSE(PathRepeater::Repeated);
  Step(5);  // 0.1 s
  EXPECT_TRUE(prepared.empty());
  Step(10);
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_EQ(hides.size(), 1u);
  EXPECT_TRUE(PathRepeater::Repeated);
  EXPECT_EQ(movers[0]->transform().position(), home);
}

TEST_F(PathReplayTest, TenPosesAndThreeMoversEachRunTheirThirdAndEndTheReplay) {
  saver->RestoreState(Path(10));
  ASSERT_EQ(saver->States.size(), 10u);
  EXPECT_FALSE(PathRepeater::Repeated);
  for (TransparentPainter* m : movers) EXPECT_TRUE(m->gameObject().activeSelf());
  // Mover 1 starts at pose 3.
  EXPECT_FLOAT_EQ(movers[1]->transform().position().x, 6.0f);
  float lowest[3] = {1e9f, 1e9f, 1e9f}, highest[3] = {-1e9f, -1e9f, -1e9f};
  for (int frame = 0; frame < 200 && !PathRepeater::Repeated; ++frame) {
    for (int i = 0; i < 3; ++i) {
      lowest[i] = std::min(lowest[i], movers[i]->transform().position().x);
      highest[i] = std::max(highest[i], movers[i]->transform().position().x);
    }
    Step();
  }
  ASSERT_TRUE(PathRepeater::Repeated);
  // Pose p lies at x = 2p: the runs are poses 0-3, 3-6 and 6-9 (the last frame's step, 0.12 m, is not seen:
  // the painters go home in the frame they arrive).
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lowest[i], 6.0f * i, 1e-3f) << "mover " << i;
    EXPECT_GT(highest[i], 6.0f * (i + 1) - 0.2f) << "mover " << i;
    EXPECT_LE(highest[i], 6.0f * (i + 1) + 1e-3f) << "mover " << i << " ran into the next run";
  }
  // "Hide_Loader" once at the duration, again with "Level_Prepared" at the end.
  ASSERT_EQ(hides.size(), 2u);
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_NEAR(hides[0], 1.0, 0.05);
  for (TransparentPainter* m : movers) EXPECT_FALSE(m->gameObject().activeSelf());
  EXPECT_EQ(movers[0]->transform().parent(), &vehicle->transform()) << "painters go back to the vehicle";
}

// The replay digs where the vehicle dug: each mover rides its pose where it rode the vehicle (ahead, at the
// cutter), as wide as the cutter, and never faster than the cutting contact can follow (it tests every
// frame of a replay; at the old pace a long path went by in a few leaps and most of its cells stayed).
TEST_F(PathReplayTest, MoversRideAtTheCutterAsWideAsItAndNoFasterThanTheLimit) {
  vl::GameObject& cutter = scene().CreateGameObject("Cutting", &vehicle->transform());
  cutter.transform().SetLocalScale({1.8f, 1.0f, 1.0f});  // a widened shovel
  repeater->_cutter = &cutter;
  repeater->_maxSpeed = 30.0f;
  for (TransparentPainter* m : movers) m->transform().SetLocalPosition({0.0f, 0.0f, 1.5f});
  repeater->Awake();  // the authored places are read at creation
  // Twelve poses 20 m apart along +X, each turned to face +X: "ahead" is +X.
  const glm::quat facingX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  std::vector<TransformState> poses;
  for (int i = 0; i < 12; ++i) poses.push_back({{20.0f * i, 0.0f, 0.0f}, facingX, {1, 1, 1}});
  saver->RestoreState(ToList(poses));
  EXPECT_NEAR(movers[0]->transform().position().x, 1.5f, 1e-3f) << "ahead of the pose, where the cutter is";
  EXPECT_NEAR(movers[0]->transform().position().z, 0.0f, 1e-3f);
  glm::vec3 last[3];
  for (int i = 0; i < 3; ++i) last[i] = movers[i]->transform().position();
  float fastest = 0.0f;
  int frames = 0;
  for (; frames < 2000 && !PathRepeater::Repeated; ++frames) {
    Step();
    if (PathRepeater::Repeated) break;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(movers[i]->transform().localScale().x, 1.8f);
      fastest = std::max(fastest, glm::length(movers[i]->transform().position() - last[i]) / 0.02f);
      last[i] = movers[i]->transform().position();
    }
  }
  ASSERT_TRUE(PathRepeater::Repeated);
  EXPECT_LE(fastest, 30.0f * 1.01f);
  EXPECT_GT(fastest, 25.0f) << "as fast as allowed on a long path";
  // The longest run, 4 of the 11 segments (80 m), at 30 m/s: about 2.7 s, not the authored 1 s.
  EXPECT_NEAR(frames * 0.02f, 80.0f / 30.0f, 0.1f);
  EXPECT_NEAR(movers[0]->transform().localPosition().z, 1.5f, 1e-4f) << "home again at its authored place";
}

TEST_F(PathReplayTest, ADamagedPathRestoresAsEmpty) {
  saver->RestoreState(vl::nrbf::Value(std::int32_t{5}));
  EXPECT_TRUE(saver->States.empty());
  Step(15);
  EXPECT_EQ(prepared.size(), 1u);
}

}  // namespace
}  // namespace game
