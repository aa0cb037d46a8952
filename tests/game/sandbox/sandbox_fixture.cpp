/*
 * Builds a running engine around one level and hands its parts to the tests. The constructor wires
 * data root, input and an empty scene; Load then registers a renderer, instantiates the level and
 * fills the pointers that the tests read. From then on time moves only through Step, which ticks
 * the frame loop.
 */
#include "sandbox_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/sandbox/pile_spawner.h"
#include "game/sandbox/trigger_tint.h"

namespace game::testing {

SandboxLevel::SandboxLevel() {
  const char* root = std::getenv("VL_DATA_ROOT");
  vl::AssetDatabase::Global().SetRoot(root ? root : "data");
  // The cache is process-wide, so it is emptied to keep templates loaded by an earlier test out of
  // this one.
  vl::TemplateCache::Global().Clear();
  engine.Provide<vl::Input>(&input);
  input.AttachScript(&script);
  loop.pollInput = [this] { input.BeginFrame(); };
  engine.scenes().CreateScene("Sandbox");
}

SandboxLevel::~SandboxLevel() {
  engine.scenes().UnloadAll();
  input.DetachScript();
}

void SandboxLevel::SetUp() { Load(nullRenderer); }

void SandboxLevel::Load(vl::Renderer& renderer) {
  // Must precede Instantiate, so that the level's components come up with the renderer already
  // registered.
  engine.Provide<vl::Renderer>(&renderer);
  level = vl::Instantiate(vl::TemplateRef{"Levels/Sandbox.json"}, scene());
  ASSERT_NE(level, nullptr) << "Levels/Sandbox.json did not instantiate (see the log)";
  vehicle = scene().Find("Sandbox/Vehicle");
  zone = scene().Find("Sandbox/TriggerZone");
  vl::GameObject* sandObject = scene().Find("Sandbox/Sand");
  vl::GameObject* pileObject = scene().Find("Sandbox/Pile");
  ASSERT_TRUE(vehicle && zone && sandObject && pileObject)
      << "the level's parts are named as the test expects";
  sand = sandObject->GetComponent<vl::PaintableRenderer>();
  pile = pileObject->GetComponent<PileSpawner>();
  tint = zone->GetComponent<TriggerTint>();
  ASSERT_TRUE(sand && pile && tint);
  glow = tint->target.Get();
  ASSERT_NE(glow, nullptr);
  Step();  // Start: the pile is built
  ASSERT_EQ(pile->pieces().size(), static_cast<size_t>(pile->count));
}

void SandboxLevel::Step(int frames) {
  // Time is simulated, not measured: 150 frames are 3 s however fast the machine runs.
  for (int i = 0; i < frames; ++i) loop.Tick(0.02);
}

vl::Bounds SandboxLevel::BoundsOf(const vl::GameObject& object) {
  std::vector<vl::Collider*> colliders;
  object.GetComponentsInChildren(colliders);
  vl::Bounds all;
  bool first = true;
  for (const vl::Collider* c : colliders) {
    const vl::Bounds b = c->bounds();
    // The first box is copied, not merged, so the initial value of `all` never enters the result.
    // An object without colliders returns that initial value.
    all.min = first ? b.min : glm::min(all.min, b.min);
    all.max = first ? b.max : glm::max(all.max, b.max);
    first = false;
  }
  return all;
}

}  // namespace game::testing
