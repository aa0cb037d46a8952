/*
 * Builds a small running game for the load box and shovel tests and takes it down again
 * afterwards. The constructor first resets state shared by the whole process, then creates the
 * scene, the tuning, the pools and the level root that the Make functions rely on. A test usually
 * makes a load box, passes it to MakeShovel, and feeds it with pieces and units drawn from the
 * pools. Bus events can be recorded by name and counted. The destructor drops the subscriptions,
 * unloads the scenes and restores the one config value tests may change.
 */
#include "shovel_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/ground/sound_player.h"
#include "game/toolkit/animator.h"

namespace game::testing {

ShovelFixture::ShovelFixture() : store(vl::PreferencesStore::OpenInMemory()) {
  const char* fixtures = std::getenv("VL_FIXTURES");
  vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") /
                                      "shovel");
  // The config store and template cache are global, so they are emptied once the root points at
  // the fixture data; otherwise entries loaded by an earlier test could be served here.
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  // Kept because a test may write to the shared config; the destructor puts it back for the tests
  // that follow.
  savedMaxCapacity_ = config().Lifting.MaxCapacity;
  SoundPlayer::ResetCountsForTests();
  ResourceManager::Clear();

  // The engine gets a plain pointer. The store member is declared before the engine, so it is
  // destroyed after it and stays valid throughout.
  engine.Provide<vl::PreferencesStore>(store.get());
  // Must come before the first call of scene(), which dereferences the active scene.
  engine.scenes().CreateScene("Game");
  vl::PhysicsSystem::Of(scene());
  vl::TweenSystem::Of(scene());

  scene().BeginConstruction();
  vl::GameObject& tuning = scene().CreateGameObject("Tuning");
  params = &tuning.AddComponent<Params>();
  params->isMeshParticlesSpawnEnabled = true;
  resources = &tuning.AddComponent<ResourcesOptions>();
  // The constructor's own rows have to go, because the lookup returns the first row of a kind and
  // they would hide the ones added here.
  resources->resourcesInfos.clear();
  // Kind 0 gets slow-down 1.0 and 1 coin, kind 3 gets 4.0 and 4 coins, so a test can work out the
  // expected values from the enum value.
  for (int t = 0; t < kResourceTypeCount; ++t)  // one row per kind: slow-down and coins grow with the kind
    resources->resourcesInfos.push_back(
        {static_cast<ResourceType>(t), 1.0f + t, 1 + t, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)});
  vl::GameObject& pools = scene().CreateGameObject("Pools");
  piecePool = &pools.AddComponent<MeshParticlesPool>();
  piecePool->_template.path = "Templates/Piece.json";
  unitPool = &pools.AddComponent<MeshParticleDummyPool>();
  unitPool->_template.path = "Templates/Unit.json";
  level = &scene().CreateGameObject("Level");
  player = &level->AddComponent<Player>();
  level->AddComponent<PlayerLogic>()._player = player;
  scene().EndConstruction();
}

ShovelFixture::~ShovelFixture() {
  // The recording callbacks capture this fixture, so they are detached first and nothing raised
  // while the scenes unload reaches busLog.
  bus_.Dispose();
  engine.scenes().UnloadAll();
  ResourceManager::Clear();
  config().Lifting.MaxCapacity = savedMaxCapacity_;
}

// Returns a reference into the global store, so a value written through it outlives the test
// unless it is put back.
PlayerConfig& ShovelFixture::config() { return vl::ConfigStore::Global().Load<PlayerConfig>(); }

// Wires the parts while construction is open and generates the grid afterwards, so the returned
// box is ready without stepping a frame. The default 10 by 10 by 3 gives 300 cells, well above the
// fixture capacity of 50.
LoadBox ShovelFixture::MakeLoadBox(int x, int z, int floors) {
  LoadBox box;
  scene().BeginConstruction();
  box.object = &scene().CreateGameObject("LoadBox", &level->transform());
  auto& floor = box.object->AddComponent<vl::MeshRenderer>();
  box.grid = &box.object->AddComponent<PlaneTransformsGridGenerator>();
  box.grid->targetPlaneTrans = box.object;
  box.grid->targetPlaneMeshFilter = &floor;
  box.grid->cellsDensityX = x;
  box.grid->cellsDensityZ = z;
  box.grid->minDensity = 1;
  box.grid->floorsCount = floors;
  box.grid->isHaveBlockedCells = true;
  box.grid->initAvailableCellsCount = 0;
  box.grid->isStartDelayDisabled = true;
  box.lid = &scene().CreateGameObject("Lid", &box.object->transform());
  // The axes differ so that a lid brought back to a uniform scale can be told from one brought
  // back to its authored scale.
  box.lid->transform().SetLocalScale(glm::vec3(2.0f, 1.0f, 3.0f));
  box.animator = &box.object->AddComponent<Animator>();
  box.transporter = &box.object->AddComponent<ResourceTransporter>();
  box.transporter->_gridGenerator = box.grid;
  box.storage = &box.object->AddComponent<PlayerShovelResourcesStorage>();
  box.storage->transporter = box.transporter;
  box.storage->connectedGridGenerator = box.grid;
  box.storage->resAnimator = box.animator;
  box.storage->fullBoxVisualTrans = box.lid;
  scene().EndConstruction();
  box.grid->GenerateGrid();
  return box;
}

// Needs a box from MakeLoadBox, whose storage it links to the shovel. A second call points the
// fixture's controller and the Player at the newer vehicle.
PlayerShovel& ShovelFixture::MakeShovel(LoadBox& box) {
  scene().BeginConstruction();
  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle", &level->transform());
  vehicle.SetTag("Player");
  auto& body = vehicle.AddComponent<vl::Rigidbody>();
  // Without gravity and kinematic, the body is not moved by forces, so the vehicle stays where a
  // test puts it.
  body.useGravity = false;
  body.isKinematic = true;
  controller = &vehicle.AddComponent<PlayerController>();
  controller->rb = &body;
  vl::GameObject& shovelObject = scene().CreateGameObject("Shovel", &vehicle.transform());
  auto& shovel = shovelObject.AddComponent<PlayerShovel>();
  shovel.playerController = controller;
  shovel.playerShovelResourcesStorage = box.storage;
  shovel._shovelCenter = &shovelObject;
  scene().EndConstruction();
  // These links are set after EndConstruction, so code that runs during construction does not see
  // them yet.
  controller->playerShovel = &shovel;
  player->Controller = controller;
  player->Shovel = &shovel;
  return shovel;
}

MeshParticles& ShovelFixture::MakePiece(const glm::vec3& position, ResourceType type) {
  MeshParticles* piece = piecePool->GetObject();
  EXPECT_NE(piece, nullptr) << "the piece pool makes pieces from Templates/Piece.json";
  piece->transform().SetPosition(position);
  piece->SetupByResourceType(type, false);
  // A fixed colour is passed in, since the fixture's table rows are all the same grey.
  piece->SetupColor(glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  return *piece;
}

// The colour is blue whatever the type, so tests should tell units apart by type.
MeshParticleDummy& ShovelFixture::MakeUnit(const glm::vec3& position, ResourceType type) {
  MeshParticleDummy* unit = unitPool->GetObject();
  EXPECT_NE(unit, nullptr) << "the unit pool makes units from Templates/Unit.json";
  unit->transform().SetPosition(position);
  unit->SetupByTypeAndColor(type, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  return *unit;
}

// Sends default units, BLUE and taken from the pool at the origin, through the transporter itself,
// so no shovel is needed to fill a box.
void ShovelFixture::FillBox(LoadBox& box, int count) {
  for (int i = 0; i < count; ++i) box.transporter->SendResourceDummyToStorage(MakeUnit(), {}, true);
}

void ShovelFixture::RecordBus(const std::vector<std::string>& names) {
  // The name is captured by copy because the callback outlives the loop. A name given twice is
  // subscribed twice.
  for (const std::string& name : names)
    EventManager::Add(name, Callback<void()>([this, name] { busLog.push_back(name); })).AddTo(bus_);
}

// Counts exact matches since the fixture was built, so a log of A, B, A gives 2 for A, and a name
// never passed to RecordBus gives 0.
int ShovelFixture::BusCount(const std::string& name) const {
  int n = 0;
  for (const std::string& e : busLog) n += e == name ? 1 : 0;
  return n;
}

}  // namespace game::testing
