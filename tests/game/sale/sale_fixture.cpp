/*
 * Builds the sale level in code and gives tests short helpers to load it, sell from it and read
 * back what happened. The constructor resets shared registries, wires the vehicle, load box and
 * shovel, then generates the grid and ticks once, after which the unit and piece helpers can draw
 * from the pools. The zone is made separately, so each test picks its options first. Zone
 * callbacks and bus handlers append to plain vectors on the fixture, which tests inspect after
 * stepping. Scene objects are wired between BeginConstruction and EndConstruction, and the helpers
 * open their own pair.
 */
#include "sale_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_text.h"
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
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/economy/ui/counter_view.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/sale/income_view.h"
#include "game/sale/resource_sale_handle.h"
#include "game/sale/sale_stats.h"
#include "game/services/variable_tracker.h"

namespace game::testing {

// Takes ownership of the store, so a test can pass one that already holds saved data. The engine
// only borrows it.
SaleFixture::SaleFixture(std::unique_ptr<vl::PreferencesStore> preferences) : store(std::move(preferences)) {
  // Without the environment variable the path is relative, so the tests then have to run from the
  // directory that holds tests/fixtures.
  const char* fixtures = std::getenv("VL_FIXTURES");
  vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "sale");
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
  CurrencyAssets::Clear();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  // Loading the config needs ObjectConfig installed first. The value is kept because tests may
  // change the capacity, and the destructor puts it back.
  savedMaxCapacity_ = config().Lifting.MaxCapacity;
  SoundPlayer::ResetCountsForTests();
  VariableTracker::ResetForTests();
  VibrationManager::ResetForTests();
  ResourceManager::Clear();
  ResetSaleStats();

  engine.Provide<vl::PreferencesStore>(store.get());
  engine.scenes().CreateScene("Game");
  vl::PhysicsSystem::Of(scene());
  vl::TweenSystem::Of(scene());

  scene().BeginConstruction();
  vl::GameObject& tuning = scene().CreateGameObject("Tuning");
  tuning.AddComponent<Params>();
  resources = &tuning.AddComponent<ResourcesOptions>();
  resources->resourcesInfos.clear();
  // One row per kind, in enum order, replacing whatever rows the component started with. The price
  // is 1 + t, so the kind with value 4 sells for 5 coins.
  for (int t = 0; t < kResourceTypeCount; ++t)
    resources->resourcesInfos.push_back(
        {static_cast<ResourceType>(t), 1.0f, PriceOf(static_cast<ResourceType>(t)), glm::vec4(0.5f)});
  vl::GameObject& pools = scene().CreateGameObject("Pools");
  piecePool = &pools.AddComponent<MeshParticlesPool>();
  piecePool->_template.path = "Templates/Piece.json";
  unitPool = &pools.AddComponent<MeshParticleDummyPool>();
  unitPool->_template.path = "Templates/Unit.json";

  level = &scene().CreateGameObject("Level");
  player = &level->AddComponent<Player>();
  level->AddComponent<PlayerLogic>()._player = player;

  vehicle = &scene().CreateGameObject("Vehicle", &level->transform());
  vehicle->SetTag("Player");
  auto& body = vehicle->AddComponent<vl::Rigidbody>();
  // With no gravity and a kinematic body the vehicle stays where a test puts it, so it cannot
  // drift into the zone.
  body.useGravity = false;
  body.isKinematic = true;
  vehicle->AddComponent<vl::BoxCollider>().size = glm::vec3(2.0f);
  player->InfoStats = &vehicle->AddComponent<PlayerInfoStats>();

  // A 10 x 10 x 3 load box behind the cab, blocked beyond the lifting capacity.
  vl::GameObject& box = scene().CreateGameObject("LoadBox", &vehicle->transform());
  box.transform().SetLocalPosition(glm::vec3(0.0f, 1.0f, -1.0f));
  auto& floor = box.AddComponent<vl::MeshRenderer>();
  grid = &box.AddComponent<PlaneTransformsGridGenerator>();
  grid->targetPlaneTrans = &box;
  grid->targetPlaneMeshFilter = &floor;
  grid->minDensity = 1;
  grid->floorsCount = 3;
  // Blocked cells are on and none is available at first, so the box takes no units until the
  // storage unlocks cells during the first tick.
  grid->isHaveBlockedCells = true;
  grid->initAvailableCellsCount = 0;
  grid->isStartDelayDisabled = true;
  transporter = &box.AddComponent<ResourceTransporter>();
  // The transporter and the storage must share this one grid, otherwise units placed by one would
  // not show in the count of the other.
  transporter->_gridGenerator = grid;
  storage = &box.AddComponent<PlayerShovelResourcesStorage>();
  storage->transporter = transporter;
  storage->connectedGridGenerator = grid;

  vl::GameObject& shovelObject = scene().CreateGameObject("Shovel", &vehicle->transform());
  shovelObject.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f, 1.5f));
  shovel = &shovelObject.AddComponent<PlayerShovel>();
  shovel->playerShovelResourcesStorage = storage;
  shovel->Transporter = transporter;
  shovel->_shovelCenter = &shovelObject;
  scene().EndConstruction();
  player->Shovel = shovel;
  // The staged start is not run here, so the grid is generated by hand. It has to exist before the
  // tick that unlocks its cells.
  grid->GenerateGrid();
  Step();  // pools prewarm, the storage unlocks its cells
}

// Handlers capture this fixture, so they go before the scene unloads. The capacity is restored
// through config(), which still needs the config store filled.
SaleFixture::~SaleFixture() {
  bus_.Dispose();
  engine.scenes().UnloadAll();
  ResourceManager::Clear();
  config().Lifting.MaxCapacity = savedMaxCapacity_;
  CurrencyAssets::Clear();
}

// Hands out a mutable reference to the shared config, so an edit reaches the code under test as
// well.
PlayerConfig& SaleFixture::config() { return vl::ConfigStore::Global().Load<PlayerConfig>(); }

Currency& SaleFixture::coins() { return CurrencyAssets::Get("Coins"); }

// The view sits on the outer object and the badge is its child, so the view's own object stays
// active while the badge starts hidden. The outer object is not under the level, so destroying the
// level leaves it in place.
IncomeView& SaleFixture::MakeIncomeView(const char* name) {
  scene().BeginConstruction();
  vl::GameObject& hud = scene().CreateGameObject(name);
  auto& view = hud.AddComponent<IncomeView>();
  vl::GameObject& badge = scene().CreateGameObject("Badge", &hud.transform());
  badge.SetActive(false);
  auto& text = badge.AddComponent<vl::UiText>();
  auto& counter = badge.AddComponent<CounterView>();
  counter._text = &text;
  view._root = &badge;
  view._counter = &counter;
  view._currency = &coins();
  view._hideOnReset = true;
  scene().EndConstruction();
  return view;
}

ResourceSaleHandle& SaleFixture::MakeZone(const SaleZoneOptions& options) {
  // Made before the zone's construction starts, because MakeIncomeView opens and closes a
  // construction of its own and the two should not nest.
  if (options.incomeView) incomeView = &MakeIncomeView();
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject("SaleZone", &level->transform());
  object.transform().SetPosition(glm::vec3(20.0f, 0.0f, 0.0f));
  auto& trigger = object.AddComponent<vl::BoxCollider>();
  trigger.isTrigger = true;
  // Centred on x = 20, the pad spans x from 16 to 24. The vehicle's box reaches 1 to each side, so
  // the two first touch when the vehicle is at x = 15.
  trigger.size = glm::vec3(8.0f, 4.0f, 8.0f);
  zone = &object.AddComponent<ResourceSaleHandle>();
  zone->_groupSize = options.groupSize;
  zone->_duration = options.duration;
  zone->_additional.UseCapacityFactor = options.useCapacityFactor;
  zone->_additional.FlightRarity = options.flightRarity;
  if (options.currency) zone->_currency = &coins();
  if (options.salePoint) {
    salePoint = &scene().CreateGameObject("SalePoint", &object.transform());
    // The offset is local to the zone, which puts the point at (20, 3, 0) in the world.
    salePoint->transform().SetLocalPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    zone->_moveTarget = salePoint;
  }
  scene().EndConstruction();
  // Only the size of the sold buffer is kept, never the buffer itself. A second MakeZone call
  // replaces the zone pointer but adds to the same steps and endings.
  zone->GroupSold.Add(Callback<void(const SaleBuffer&, int)>([this](const SaleBuffer& sold, int total) {
    steps.push_back(SoldStep{Now(), static_cast<int>(sold.size()), total});
  }));
  zone->SellingEnded.Add(Callback<void()>([this] { endings.push_back(Now()); }));
  return *zone;
}

MeshParticleDummy& SaleFixture::MakeUnit(const glm::vec3& position, ResourceType type) {
  MeshParticleDummy* unit = unitPool->GetObject();
  // A fatal assertion needs a void function, and this one returns a reference, so the failure is
  // recorded without leaving the function.
  EXPECT_NE(unit, nullptr) << "the unit pool makes units from Templates/Unit.json";
  unit->transform().SetPosition(position);
  unit->SetupByType(type);
  return *unit;
}

// Passing true places each unit without waiting for a flight. A refused unit is recorded as a
// failure and the loop goes on.
void SaleFixture::FillBox(int count, ResourceType type) {
  for (int i = 0; i < count; ++i)
    EXPECT_TRUE(transporter->SendResourceDummyToStorage(MakeUnit(glm::vec3(0.0f), type), {}, true));
}

// Loads in list order, which lets a test mix prices: YELLOW, BLUE, BLUE is worth 1 + 2 + 2 = 5
// coins.
void SaleFixture::FillBox(const std::vector<ResourceType>& types) {
  for (ResourceType type : types)
    EXPECT_TRUE(transporter->SendResourceDummyToStorage(MakeUnit(glm::vec3(0.0f), type), {}, true));
}

MeshParticles& SaleFixture::PutPieceInShovel(ResourceType type) {
  MeshParticles* piece = piecePool->GetObject();
  EXPECT_NE(piece, nullptr) << "the piece pool makes pieces from Templates/Piece.json";
  // The piece is moved to the shovel and given its kind before it is registered as being inside.
  piece->transform().SetPosition(shovel->transform().position());
  piece->SetupByResourceType(type, false);
  shovel->AddMeshParticlesInside(*piece);
  return *piece;
}

int SaleFixture::BoxUnits() const { return storage->GetFilledCellsCount(); }

void SaleFixture::RecordBus(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // This event carries an int, so it needs the typed subscription. The others carry nothing, and
    // their handlers copy the name because the caller's vector may be gone when they fire.
    if (name == "IncomeUpdated") {
      EventManager::Add<int>(name, Callback<void(int)>([this](int total) {
                               busLog.push_back("IncomeUpdated=" + std::to_string(total));
                             }))
          .AddTo(bus_);
      continue;
    }
    EventManager::Add(name, Callback<void()>([this, name] { busLog.push_back(name); })).AddTo(bus_);
  }
}

// Matches whole entries, so "IncomeUpdated" alone counts 0. Ask for "IncomeUpdated=12" to count
// updates that reported 12.
int SaleFixture::BusCount(const std::string& name) const {
  int n = 0;
  for (const std::string& e : busLog) n += e == name ? 1 : 0;
  return n;
}

}  // namespace game::testing
