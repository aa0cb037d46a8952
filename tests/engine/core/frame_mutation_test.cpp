// Components added and destroyed from inside another component's Update, with a FlushDestroyed called there
// too: the walk goes on over the lists as they were (the destroyed one keeps its hooks for the rest of the
// frame, as any destruction does), its OnDisable and OnDestroy come at the end of the frame, never in the
// middle of the walk, and the new one starts in the next frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene.h"
#include "support/engine_fixture.h"
#include "support/recording_component.h"

namespace vl::testing {
namespace {

// Runs `act` in its first Update only.
class Meddler : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    if (!act) return;
    auto once = std::move(act);
    act = nullptr;
    once();
  }
};

struct FrameMutation : EngineFixture {
  ~FrameMutation() override { engine.scenes().UnloadAll(); }

  // Meddler, Victim and After update in that order; the meddler adds New and destroys the victim (the
  // component alone, or its whole object) and flushes, all inside its Update.
  void AddAndDestroyInsideUpdate(bool wholeObject) {
    auto& meddler = scene().CreateGameObject("Meddler").AddComponent<Meddler>();
    GameObject& victimObject = scene().CreateGameObject("Victim");
    auto& victim = victimObject.AddComponent<Recorder>(&j, "victim");
    scene().CreateGameObject("After").AddComponent<Recorder>(&j, "after");
    Step();  // everything started
    j.clear();

    bool walking = false;
    meddler.act = [&] {
      walking = scene().isWalking();
      scene().CreateGameObject("New").AddComponent<Recorder>(&j, "new");
      if (wholeObject)
        scene().Destroy(victimObject);
      else
        scene().Destroy(victim);
      scene().FlushDestroyed();  // must not shrink the list being walked
      j.push_back("flushed");
    };
    Step();
    EXPECT_TRUE(walking);
    EXPECT_EQ(j, (Journal{"victim.FixedUpdate", "after.FixedUpdate", "new.Awake", "new.OnEnable", "flushed",
                          "victim.Update", "after.Update", "victim.LateUpdate", "after.LateUpdate",
                          "victim.OnDisable", "victim.OnDestroy"}));
    j.clear();
    Step();
    EXPECT_EQ(j, (Journal{"new.Start", "after.FixedUpdate", "new.FixedUpdate", "after.Update", "new.Update",
                          "after.LateUpdate", "new.LateUpdate"}));
    EXPECT_FALSE(scene().isWalking());
  }

  Journal j;
};

TEST_F(FrameMutation, ADestroyedComponentWaitsForTheEndOfTheWalk) { AddAndDestroyInsideUpdate(false); }
TEST_F(FrameMutation, ADestroyedObjectWaitsForTheEndOfTheWalk) { AddAndDestroyInsideUpdate(true); }

TEST_F(FrameMutation, OutsideTheFrameFlushDestroysAtOnce) {
  GameObject& go = scene().CreateGameObject("A");
  go.AddComponent<Recorder>(&j, "a");
  Step();
  j.clear();
  scene().Destroy(go);
  scene().FlushDestroyed();
  EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnDestroy"}));
}

}  // namespace
}  // namespace vl::testing
