#pragma once
// A scene for the load box and shovel tests, stepped at 0.02 s a frame: physics and tweens, an in-memory
// preferences store, the fixture data of tests/fixtures/shovel (PlayerConfig with a lifting capacity of 50,
// piece and unit templates), the digging tuning (Params, ResourcesOptions), the two pools, and a level root
// with PlayerLogic and a Player, which is how the HUD and the sale zone reach the vehicle.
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
class Animator;
class MeshParticleDummy;
class MeshParticles;
class MeshParticleDummyPool;
class MeshParticlesPool;
class Params;
class Player;
class PlayerController;
class PlayerShovel;
class PlayerShovelResourcesStorage;
class PlaneTransformsGridGenerator;
class ResourceTransporter;
class ResourcesOptions;
struct PlayerConfig;
}  // namespace game

namespace game::testing {

struct LoadBox {
  vl::GameObject* object = nullptr;
  PlaneTransformsGridGenerator* grid = nullptr;
  ResourceTransporter* transporter = nullptr;
  PlayerShovelResourcesStorage* storage = nullptr;
  Animator* animator = nullptr;
  vl::GameObject* lid = nullptr;  // the full box visual, authored scale (2, 1, 3)
};

class ShovelFixture : public ::testing::Test {
 protected:
  ShovelFixture();
  ~ShovelFixture() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }

  // A load box of x by z cells per floor and `floors` floors, generated at once, every cell blocked until
  // the storage unlocks it to the lifting capacity (config().Lifting.MaxCapacity, 50 unless a test sets it).
  LoadBox MakeLoadBox(int x = 10, int z = 10, int floors = 3);
  // A shovel wired to the box, on a vehicle with a PlayerController (not started: tests set isStand) that is
  // the level's Player's controller and shovel.
  PlayerShovel& MakeShovel(LoadBox& box);
  // A piece from the pool at `position`, set up without its jump.
  MeshParticles& MakePiece(const glm::vec3& position = glm::vec3(0.0f),
                           ResourceType type = ResourceType::YELLOW);
  // A unit from the unit pool at `position`.
  MeshParticleDummy& MakeUnit(const glm::vec3& position = glm::vec3(0.0f),
                              ResourceType type = ResourceType::BLUE);
  // Fills `count` cells of the box at once (placed, not flown).
  void FillBox(LoadBox& box, int count);

  PlayerConfig& config();
  vl::PreferencesStore& prefs() { return *store; }
  // Records the bus events of these names into busLog, in the order raised.
  void RecordBus(const std::vector<std::string>& names);
  int BusCount(const std::string& name) const;

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  Params* params = nullptr;
  ResourcesOptions* resources = nullptr;
  MeshParticlesPool* piecePool = nullptr;
  MeshParticleDummyPool* unitPool = nullptr;
  vl::GameObject* level = nullptr;
  Player* player = nullptr;
  PlayerController* controller = nullptr;
  std::vector<std::string> busLog;

 private:
  EventDisposal bus_;
  int savedMaxCapacity_ = 0;
};

}  // namespace game::testing
