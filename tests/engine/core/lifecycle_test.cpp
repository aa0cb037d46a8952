/*
 * Drives a scene through whole frames and checks when component hooks run, in what order and how
 * often. Recorder components append "name.Hook" to the fixture's journal, so a test builds
 * objects, calls Step for each frame and compares the journal with the exact sequence expected.
 * Adding a component to an active object wakes and enables it at once, while Start waits for the
 * next frame and destruction for the end of one. Tests that care about one stretch clear the
 * journal first, so that setup hooks don't count.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/recording_component.h"

namespace vl::testing {
namespace {

// The journal outlives the scene: the scene is unloaded (OnDisable, OnDestroy) before the journal goes.
struct Lifecycle : EngineFixture {
  ~Lifecycle() override { engine.scenes().UnloadAll(); }
  Journal j;
};

TEST_F(Lifecycle, HooksRunInTheFrameOrder) {
  GameObject& go = scene().CreateGameObject("A");
  go.AddComponent<Recorder>(&j, "a");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));
  Step();
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  j.clear();
  scene().Destroy(go);
  EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
  // The object marked for destruction still gets its full round of updates in this frame;
  // OnDisable and OnDestroy follow after LateUpdate.
  Step();
  EXPECT_EQ(j, (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// A component added under an inactive parent isn't even awoken, so the journal stays empty
// although a frame has run. The second SetActive(false) at the end changes no state and must add
// no second OnDisable.
TEST_F(Lifecycle, InactiveObjectGetsNoHooksUntilActivated) {
  GameObject& parent = scene().CreateGameObject("P");
  GameObject& child = scene().CreateGameObject("C", &parent.transform());
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  child.AddComponent<Recorder>(&j, "c");
  Step();
  EXPECT_TRUE(j.empty());
  parent.SetActive(true);
  Step();
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
  j.clear();
  parent.SetActive(false);
  parent.SetActive(false);
  EXPECT_EQ(j, (Journal{"c.OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrStarted) {
  GameObject& go = scene().CreateGameObject("A");
  // Without the construction bracket AddComponent would run Awake and OnEnable at once, before
  // SetEnabled(false) could take effect. Inside it both wait until EndConstruction, which then
  // finds the component disabled and runs Awake alone.
  scene().BeginConstruction();
  auto& r = go.AddComponent<Recorder>(&j, "a");
  r.SetEnabled(false);
  scene().EndConstruction();
  Step();
  EXPECT_EQ(j, (Journal{"a.Awake"}));
  r.SetEnabled(true);
  Step();
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ConstructionDefersAwakeUntilTheWholeInstanceExists) {
  scene().BeginConstruction();
  GameObject& a = scene().CreateGameObject("A");
  a.AddComponent<Recorder>(&j, "a");
  GameObject& b = scene().CreateGameObject("B", &a.transform());
  b.AddComponent<Recorder>(&j, "b");
  EXPECT_TRUE(j.empty());
  scene().EndConstruction();
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// A Ref stays true between the Destroy call and the end of the frame, then reads as null, both for
// the object and for the component that went with it.
TEST_F(Lifecycle, RefSeesDestructionOnlyAtTheEndOfTheFrame) {
  GameObject& go = scene().CreateGameObject("A");
  auto& r = go.AddComponent<Recorder>();
  Ref<GameObject> objectRef(&go);
  Ref<Recorder> componentRef(&r);
  scene().Destroy(go);
  EXPECT_TRUE(objectRef);
  Step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.Get(), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentTakesTheSubtreeAndDetaches) {
  GameObject& root = scene().CreateGameObject("Root");
  GameObject& mid = scene().CreateGameObject("Mid", &root.transform());
  GameObject& leaf = scene().CreateGameObject("Leaf", &mid.transform());
  leaf.AddComponent<Recorder>(&j, "leaf");
  Ref<GameObject> leafRef(&leaf);
  scene().Destroy(mid);
  scene().Destroy(leaf);  // already going with its parent: must not be destroyed twice
  Step();
  EXPECT_FALSE(leafRef);
  EXPECT_EQ(root.transform().childCount(), 0u);
  // Of the three objects Root alone is left, and it no longer lists Mid as a child.
  EXPECT_EQ(scene().objectCount(), 1u);
  EXPECT_EQ(std::count(j.begin(), j.end(), "leaf.OnDestroy"), 1);
}

// The destruction of b is requested while a's is being carried out, so the flush must go on until
// no new requests come in; one Step has to be enough for both.
TEST_F(Lifecycle, DestroyInsideOnDestroyIsHandledInTheSameFlush) {
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
      if (next) scene().Destroy(*next);
    }
  };
  GameObject& a = scene().CreateGameObject("A");
  GameObject& b = scene().CreateGameObject("B");
  a.AddComponent<Chain>().next = &b;
  Ref<GameObject> bRef(&b);
  scene().Destroy(a);
  Step();
  EXPECT_FALSE(bRef);
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(Lifecycle, FindWalksDepthFirstInOrder) {
  auto make = [&](const char* name, GameObject* parent) -> GameObject& {
    GameObject& g = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    g.AddComponent<Recorder>().SetName(name);
    return g;
  };
  GameObject& a = make("a", nullptr);
  GameObject& a1 = make("a1", &a);
  make("a1x", &a1);
  make("a2", &a);
  GameObject& b = make("b", nullptr);
  // With b inactive, the search without inactive objects drops b and also b1, which is itself
  // active but sits under b. Passing true brings both back, in their place after a's subtree.
  b.SetActive(false);
  make("b1", &b);
  std::vector<Recorder*> found;
  scene().FindObjectsOfType(found, false);
  std::vector<std::string> names;
  for (auto* r : found) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a1x", "a2"}));
  found.clear();
  names.clear();
  scene().FindObjectsOfType(found, true);
  for (auto* r : found) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a1x", "a2", "b", "b1"}));
  EXPECT_EQ(scene().Find("a/a1/a1x")->name(), "a1x");
  EXPECT_EQ(scene().Find("a/missing"), nullptr);
}

TEST_F(Lifecycle, OnlyOverriddenHooksAreCalled) {
  struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  static_assert(HooksOf<UpdateOnly>() == kHookUpdate);
  // Recorder also journals Awake, OnEnable and other hooks, yet its mask holds just the three that
  // run every frame.
  static_assert(HooksOf<Recorder>() == (kHookFixedUpdate | kHookUpdate | kHookLateUpdate));
  auto& u = scene().CreateGameObject("U").AddComponent<UpdateOnly>();
  Step(3);
  EXPECT_EQ(u.updates, 3);
}

}  // namespace
}  // namespace vl::testing
