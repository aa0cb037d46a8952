/*
 * Checks what instantiating a template builds in the scene: hierarchy, poses, field values,
 * references, nested instances with overrides, and the order in which components wake. Most cases
 * load a file through the fixture's cache, instantiate it and inspect the objects; the later ones
 * cover a given pose, a custom layer table, factories and pools. The cache's parse count shows
 * that a file is decoded once however many instances are made. Objects are built and their
 * references resolved before Awake runs, and several cases depend on that order.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/assets/layer_names.h"
#include "engine/assets/template_factory.h"
#include "engine/core/pool_service.h"
#include "tests/engine/assets/asset_fixture.h"

namespace vl::testing {
namespace {

using Templates = AssetTest;

// Each axis has to lie within 1e-4 on its own. Poses pass through quaternions and matrices, so
// exact equality would fail from rounding.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(Templates, BuildTheHierarchyWithPosesAndFieldsOfEveryKind) {
  GameObject* root = InstantiateFile("Templates/Vehicle.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Vehicle");
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 5) << "\"UI\" is layer 5 in the default table";
  EXPECT_TRUE(Near(root->transform().localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(root->transform().localEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(root->transform().localScale(), {2, 2, 2}));

  ASSERT_EQ(root->transform().childCount(), 2u);
  EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "Shovel");
  EXPECT_EQ(root->transform().GetChild(1)->gameObject().name(), "Spare");
  GameObject* teeth = scene().Find("Vehicle/Shovel/Teeth");
  ASSERT_NE(teeth, nullptr);
  EXPECT_EQ(teeth->layer(), 3);
  // The expected position is computed through the root's own transform, which proves that the
  // position, rotation and scale of the root carry down to a grandchild.
  EXPECT_TRUE(Near(teeth->transform().position(), root->transform().TransformPoint({0, 0, 1})));
  EXPECT_FALSE(scene().Find("Vehicle/Spare")->activeSelf());

  auto* sharp = teeth->GetComponent<SharpTeeth>();
  ASSERT_NE(sharp, nullptr);
  EXPECT_EQ(sharp->count, 7) << "a field of the registered base class";
  EXPECT_FLOAT_EQ(sharp->sharpness, 0.9f);

  auto* body = root->GetComponent<Body>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->hp, 25);
  EXPECT_FLOAT_EQ(body->mass, 1.5f);
  EXPECT_TRUE(body->armoured);
  EXPECT_EQ(body->label, "digger");
  EXPECT_TRUE(Near(body->offset, {0, 1, 0}));
  EXPECT_FLOAT_EQ(body->color.r, 1.0f);
  // The color's alpha is given as a byte in the file: 128 of 255 becomes about 0.502.
  EXPECT_NEAR(body->color.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(body->ground, Ground::Clay);
  EXPECT_EQ(body->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_FLOAT_EQ(body->stats.speed, 2.5f);
  EXPECT_EQ(body->stats.level, 0) << "a record field not given keeps its default";
  ASSERT_EQ(body->stages.size(), 2u);
  EXPECT_EQ(body->stages[1].level, 2);
  EXPECT_FLOAT_EQ(body->stages[1].speed, 9.0f);
  // The field holds a pointer to a base type, so the cast proves that the type named in the file
  // was created and not just its base.
  auto* glow = dynamic_cast<Glow*>(body->effect.get());
  ASSERT_NE(glow, nullptr);
  EXPECT_FLOAT_EQ(glow->strength, 0.75f);
  EXPECT_EQ(body->spawn.path, "Templates/Coin.json");
}

// Two instances of one file have the same names inside, so a lookup across the whole scene would
// lead both to the first one. Each reference has to be resolved from the root of its own instance.
TEST_F(Templates, ReferencesPointIntoTheSameInstance) {
  GameObject* a = InstantiateFile("Templates/Vehicle.json");
  GameObject* b = InstantiateFile("Templates/Vehicle.json");
  ASSERT_TRUE(a && b);
  for (GameObject* root : {a, b}) {
    auto* linker = root->GetComponent<Linker>();
    // Searched below this root and not by scene path, which would be ambiguous with two vehicles.
    GameObject* teeth = &root->transform().Find("Shovel/Teeth")->gameObject();
    EXPECT_EQ(linker->target.Get(), teeth) << "by object path";
    EXPECT_EQ(linker->teeth.Get(), teeth->GetComponent<SharpTeeth>()) << "by path and class";
    EXPECT_EQ(linker->body.Get(), root->GetComponent<Body>()) << "by local id";
    ASSERT_EQ(linker->allTeeth.size(), 3u);
    EXPECT_EQ(linker->allTeeth[0].Get(), teeth->GetComponent<Teeth>())
        << "a bare path takes the field's type";
    EXPECT_EQ(linker->allTeeth[1].Get(), root->transform().Find("Spare")->gameObject().GetComponent<Teeth>());
    // An empty entry keeps its place in the list, so the size is 3 and the indexes match the file.
    EXPECT_EQ(linker->allTeeth[2].Get(), nullptr);
  }
}

// Awake of the Linker copies what it sees through its references into two fields. They would hold
// wrong values if components woke one by one while the rest of the instance was still being
// filled.
TEST_F(Templates, AwakeSeesEveryFieldAndReferenceOfTheInstance) {
  GameObject* root = InstantiateFile("Templates/Vehicle.json");
  ASSERT_NE(root, nullptr);
  auto* linker = root->GetComponent<Linker>();
  EXPECT_EQ(linker->teethCountInAwake, 7) << "the Linker comes first but wakes after the teeth are filled";
  EXPECT_EQ(linker->targetNameInAwake, "Teeth");
  EXPECT_TRUE(root->GetComponent<Body>()->isAwake());
  Teeth* spare = ComponentAt<Teeth>(scene(), "Vehicle/Spare");
  EXPECT_FALSE(spare->isAwake()) << "an inactive object's components wake when it is activated";
  // Activation wakes the component at once, with no frame step between.
  scene().Find("Vehicle/Spare")->SetActive(true);
  EXPECT_TRUE(spare->isAwake());
}

TEST_F(Templates, ComponentsWakeInCreationOrderOnceTheWholeInstanceExists) {
  cache.Add("Templates/Parts.json", R"({
    "name": "P",
    "components": [{ "type": "RecordedPart" }, { "type": "RecordedPart", "enabled": false }],
    "children": [{ "name": "C", "components": [{ "type": "RecordedPart" }] }]
  })");
  GameObject* root = InstantiateFile("Templates/Parts.json");
  ASSERT_NE(root, nullptr);
  // Awake and OnEnable run as a pair for each component before the next one starts. The first part
  // of P gives two entries, the disabled one gives Awake alone, and the part on C gives the last
  // two: five in all.
  EXPECT_EQ(journal, (Journal{"part.Awake", "part.OnEnable", "part.Awake", "part.Awake", "part.OnEnable"}))
      << "the disabled one is awoken but not enabled";
  EXPECT_FALSE(root->components()[1]->enabled());
}

// The level nests the vehicle twice, as Player and Rival, with different overrides. Comparing the
// two shows that overrides change one instance and not the shared template.
TEST_F(Templates, NestedInstancesTakeTheirOverridesAndKeepTheirReferencesInside) {
  GameObject* level = InstantiateFile("Levels/Level.json");
  ASSERT_NE(level, nullptr) << ::testing::PrintToString(log.Entries().size());
  GameObject* player = scene().Find("Level/Player");
  GameObject* rival = scene().Find("Level/Rival");
  ASSERT_TRUE(player && rival);

  // The template places its root at (1, 2, 3). The instance node gives a position and no rotation,
  // so just the position is replaced.
  EXPECT_TRUE(Near(player->transform().localPosition(), {10, 0, 0})) << "the instance node's position wins";
  EXPECT_TRUE(Near(player->transform().localEulerAngles(), {0, 90, 0})) << "the template's rotation stays";
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_FALSE(rival->activeSelf());

  auto* playerBody = player->GetComponent<Body>();
  EXPECT_EQ(playerBody->hp, 99);
  EXPECT_EQ(playerBody->label, "digger") << "fields not overridden keep the template's values";
  // The template has a Glow here. The override names another type, so the record is exchanged as a
  // whole instead of being merged field by field.
  auto* shake = dynamic_cast<Shake*>(playerBody->effect.get());
  ASSERT_NE(shake, nullptr) << "an override replaces a polymorphic record";
  EXPECT_EQ(shake->times, 3);
  EXPECT_EQ(rival->GetComponent<Body>()->hp, 25) << "overrides of one instance leave the other alone";

  EXPECT_EQ(ComponentAt<SharpTeeth>(scene(), "Level/Player/Shovel/Teeth")->count, 11) << "by local id";
  EXPECT_EQ(ComponentAt<SharpTeeth>(scene(), "Level/Rival/Shovel/Teeth")->count, 7);
  Teeth* rivalSpare = ComponentAt<Teeth>(scene(), "Level/Rival/Spare");
  EXPECT_EQ(rivalSpare->count, 5) << "by class";
  EXPECT_FALSE(rivalSpare->enabled());

  auto* playerLinker = player->GetComponent<Linker>();
  EXPECT_EQ(playerLinker->teeth.Get(), ComponentAt<SharpTeeth>(scene(), "Level/Player/Shovel/Teeth"));
  // A reference is resolved in the file that wrote it. This one comes from the level, so it can
  // reach the sibling Rival, which the vehicle's own file cannot name. The teeth reference above
  // comes from the vehicle and stays inside Player.
  EXPECT_EQ(playerLinker->target.Get(), rival) << "a reference written in an override is the level's path";
  EXPECT_EQ(playerLinker->teethCountInAwake, 11) << "overrides are in place before anything wakes";
  EXPECT_EQ(playerLinker->targetNameInAwake, "Rival");
  // Rival has no such override, so its target is still the template's, found in its own copy of
  // the teeth.
  EXPECT_EQ(rival->GetComponent<Linker>()->target.Get(), scene().Find("Level/Rival/Shovel/Teeth"));

  ASSERT_EQ(player->transform().childCount(), 3u);
  EXPECT_EQ(player->transform().GetChild(2)->gameObject().name(), "Flag") << "added after the template's own";
  // Flag is written in the level file but attached inside the nested instance, and its references
  // must reach the vehicle's parts there.
  auto* flag = ComponentAt<Linker>(scene(), "Level/Player/Flag");
  EXPECT_EQ(flag->target.Get(), scene().Find("Level/Player/Shovel"));
  EXPECT_EQ(flag->teeth.Get(), ComponentAt<SharpTeeth>(scene(), "Level/Player/Shovel/Teeth"));
}

TEST_F(Templates, EachFileIsParsedOnce) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(InstantiateFile("Levels/Level.json"), nullptr);
  // Three levels with two vehicles each make six vehicles, yet each of the two files is decoded
  // once.
  EXPECT_EQ(cache.parseCount(), 2u) << "the level and the vehicle it instances twice";
  EXPECT_EQ(scene().rootTransforms().size(), 3u);
}

// The parent is moved and turned so that world and local values differ. To face 30 degrees in the
// world under a parent at 45, the coin needs a local turn of -15; a pose wrongly taken as local
// would end up at 75.
TEST_F(Templates, GivenPoseIsTheRootsWorldPoseUnderTheParent) {
  GameObject& parent = scene().CreateGameObject("Parent");
  parent.transform().SetLocalPosition({5, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 45, 0});
  auto tmpl = cache.Load("Templates/Coin.json");
  const glm::quat rotation = QuatFromEuler({0, 30, 0});
  GameObject* coin = Instantiate(*tmpl, scene(), &parent.transform(), glm::vec3(1, 2, 3), rotation);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->transform().parent(), &parent.transform());
  EXPECT_TRUE(Near(coin->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(Near(coin->transform().eulerAngles(), {0, 30, 0}));
}

TEST_F(Templates, LayerNamesComeFromTheGivenTable) {
  cache.Add("Templates/Digger.json", R"({ "name": "D", "layer": "Digger" })");
  LayerNames layers;
  layers.SetName(9, "Digger");
  std::string error;
  // TryInstantiate hands the error back as text, which lets the case compare the whole message
  // below.
  GameObject* go = TryInstantiate(*cache.Find("Templates/Digger.json"), scene(), {.layers = &layers}, error);
  ASSERT_NE(go, nullptr) << error;
  EXPECT_EQ(go->layer(), 9);
  // The same decoded template fails with the default options, so a layer name is looked up when
  // the object is built and is not fixed while decoding.
  EXPECT_EQ(TryInstantiate(*cache.Find("Templates/Digger.json"), scene(), {}, error), nullptr);
  EXPECT_EQ(error, "Templates/Digger.json: layer: unknown layer 'Digger'");
}

TEST_F(Templates, FactoryMakesAnObjectPerCallFromOneParse) {
  auto factory = MakeTemplateFactory(TemplateRef{"Templates/Coin.json"}, cache);
  GameObject* a = factory(scene());
  GameObject* b = factory(scene());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Teeth>()->count, 1);
  EXPECT_EQ(cache.parseCount(), 1u);

  // A missing file does not throw out of the factory: the call gives null and the reason goes to
  // the log.
  auto missing = MakeTemplateFactory(TemplateRef{"Templates/Gone.json"}, cache);
  EXPECT_EQ(missing(scene()), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("Templates/Gone.json: (root): cannot open the file"));
}

TEST_F(Templates, PoolsSpawnTemplateInstancesAndReuseThem) {
  PoolService& pools = PoolService::Of(scene());
  pools.Register("coin", MakeTemplateFactory(TemplateRef{"Templates/Coin.json"}, cache));
  // The glm constructor takes w first, so this quaternion is the identity.
  GameObject* coin = pools.Spawn("coin", {1, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_TRUE(Near(coin->transform().position(), {1, 0, 0}));
  ASSERT_TRUE(pools.Despawn(*coin));
  // The same pointer comes back, so the pool hands out the despawned coin instead of calling the
  // factory for a new one.
  EXPECT_EQ(pools.Spawn("coin", {2, 0, 0}, glm::quat(1, 0, 0, 0)), coin);
  EXPECT_EQ(cache.parseCount(), 1u);
}

}  // namespace
}  // namespace vl::testing
