// The scene's walk lists (activation, starts, destruction) grow with the scene as it is built, never inside
// a walk: a panel that first opens in play costs no allocation, and a Start that builds more of the scene
// while the starts are walked is safe.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace vl::testing {
namespace {

struct Counts {
  int awoken = 0, enabled = 0, started = 0;
};

class Counted : public Component {
 public:
  Counts* counts = nullptr;
  void Awake() override { ++counts->awoken; }
  void OnEnable() override { ++counts->enabled; }
  void Start() override { ++counts->started; }
};

// Each Start builds `children` new objects with a component of their own.
class Builder : public Component {
 public:
  Counts* counts = nullptr;
  int children = 0;
  void Start() override {
    ++counts->started;
    scene().BeginConstruction();  // the counts are set before the new components wake
    for (int i = 0; i < children; ++i)
      scene().CreateGameObject("Built").AddComponent<Counted>().counts = counts;
    scene().EndConstruction();
  }
};

struct SceneRoom : EngineFixture {
  ~SceneRoom() override { engine.scenes().UnloadAll(); }
  Counts counts;
};

TEST_F(SceneRoom, StartsThatBuildMoreOfTheSceneAllStartOnce) {
  // Many starts waiting at once, each adding several components: the start list is given more room while
  // it is walked.
  constexpr int kBuilders = 200, kChildren = 5;
  for (int i = 0; i < kBuilders; ++i) {
    auto& b = scene().CreateGameObject("Builder").AddComponent<Builder>();
    b.counts = &counts;
    b.children = kChildren;
  }
  Step(2);
  EXPECT_EQ(counts.started, kBuilders + kBuilders * kChildren) << "each start once, the built ones too";
  EXPECT_EQ(counts.awoken, kBuilders * kChildren);
}

TEST_F(SceneRoom, ActivatingAPanelBuiltInactiveDoesNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  // A panel of a few hundred objects, built switched off with the level, as the shop is.
  GameObject& panel = scene().CreateGameObject("Panel");
  panel.SetActive(false);
  std::vector<Transform*> rows{&panel.transform()};
  for (int i = 0; i < 300; ++i) {
    GameObject& row = scene().CreateGameObject("Row", rows[static_cast<size_t>(i) / 3]);
    row.AddComponent<Counted>().counts = &counts;
    rows.push_back(&row.transform());
  }
  Step();
  ASSERT_EQ(counts.awoken, 0);

  const uint64_t before = ThreadAllocationCount();
  panel.SetActive(true);  // the first time: every component wakes, enables and waits for its start
  Step();
  panel.SetActive(false);
  panel.SetActive(true);
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(counts.awoken, 300);
  EXPECT_EQ(counts.started, 300);
  EXPECT_EQ(counts.enabled, 600);
}

}  // namespace
}  // namespace vl::testing
