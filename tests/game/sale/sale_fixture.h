#pragma once
// A level with a vehicle and a sale zone, built in code over tests/fixtures/sale (a load box of 50 usable
// cells, the Coins currency, unit and piece templates), stepped at 0.02 s a frame. Units of kind t sell for
// 1 + t coins (YELLOW 1, BLUE 2, ...). The zone stands at x = 20, away from the vehicle; tests call
// PlayerEntered / PlayerExited, or drive the vehicle in with physics.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "game/digging/resource_type.h"
#include "game/ground/events/dispose.h"

namespace game {
class Currency;
class IncomeView;
class MeshParticleDummy;
class MeshParticleDummyPool;
class MeshParticles;
class MeshParticlesPool;
class Player;
class PlayerShovel;
class PlayerShovelResourcesStorage;
class PlaneTransformsGridGenerator;
class ResourceSaleHandle;
class ResourceTransporter;
class ResourcesOptions;
struct PlayerConfig;
}  // namespace game

namespace game::testing {

struct SaleZoneOptions {
  int groupSize = 10;
  float duration = 3.0f;
  bool useCapacityFactor = false;
  int flightRarity = 3;
  bool salePoint = true;
  bool incomeView = true;  // a HUD income view crediting Coins
  bool currency = true;    // the zone's own _currency
};

struct SoldStep {
  double time = 0;  // game seconds
  int units = 0;
  int runTotal = 0;
};

class SaleFixture : public ::testing::Test {
 protected:
  SaleFixture() : SaleFixture(vl::PreferencesStore::OpenInMemory()) {}
  explicit SaleFixture(std::unique_ptr<vl::PreferencesStore> preferences);
  ~SaleFixture() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5)); }
  double Now() const { return engine.time().time; }

  ResourceSaleHandle& MakeZone(const SaleZoneOptions& options = {});
  IncomeView& MakeIncomeView(const char* name = "Hud");
  // `count` units of `type` placed in the load box at once, bottom cells first.
  void FillBox(int count, ResourceType type = ResourceType::BLUE);
  void FillBox(const std::vector<ResourceType>& types);
  MeshParticleDummy& MakeUnit(const glm::vec3& position, ResourceType type);
  MeshParticles& PutPieceInShovel(ResourceType type = ResourceType::YELLOW);
  static int PriceOf(ResourceType type) { return 1 + static_cast<int>(type); }
  int BoxUnits() const;  // filled load box cells

  Currency& coins();
  PlayerConfig& config();
  void RecordBus(const std::vector<std::string>& names);  // into busLog; "IncomeUpdated" as "IncomeUpdated=N"
  int BusCount(const std::string& name) const;

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  ResourcesOptions* resources = nullptr;
  MeshParticlesPool* piecePool = nullptr;
  MeshParticleDummyPool* unitPool = nullptr;
  vl::GameObject* level = nullptr;
  Player* player = nullptr;
  vl::GameObject* vehicle = nullptr;
  PlaneTransformsGridGenerator* grid = nullptr;
  ResourceTransporter* transporter = nullptr;
  PlayerShovelResourcesStorage* storage = nullptr;
  PlayerShovel* shovel = nullptr;
  ResourceSaleHandle* zone = nullptr;
  IncomeView* incomeView = nullptr;
  vl::GameObject* salePoint = nullptr;
  std::vector<SoldStep> steps;  // every GroupSold of the zone
  std::vector<double> endings;  // times of the zone's SellingEnded
  std::vector<std::string> busLog;

 private:
  EventDisposal bus_;
  int savedMaxCapacity_ = 0;
};

}  // namespace game::testing
