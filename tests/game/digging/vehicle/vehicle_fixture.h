#pragma once
// A scene for the vehicle's tests, stepped at 0.02 s a frame (one physics step each): physics and tweens,
// an in-memory preferences store, the engine's Input with a ScriptedInput attached (the joystick), the
// digging tuning (Params) and a level root carrying PlayerLogic, a Player and the plane holder, which is
// what the vehicle's parts look up. Builders make a vehicle body and sand planes with their grids.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "game/digging/resource_type.h"

namespace vl {
class BoxCollider;
class Collider;
class Rigidbody;
}  // namespace vl

namespace game {
class Params;
class Player;
class PlayerController;
class PlaneGridGeneratorsHolder;
class PlaneTransformsGridGenerator;
class ResourcesOptions;
}  // namespace game

namespace game::testing {

class VehicleFixture : public ::testing::Test {
 protected:
  VehicleFixture();
  ~VehicleFixture() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }
  // The three staged-start stages on every active staged component of the scene, in the order found, as
  // the level generator runs them.
  void RunStages();

  // A vehicle body at `position` facing +Z: a Rigidbody (no gravity, height and tilt frozen), a box collider
  // and a PlayerController at its defaults, registered as the level's Player's controller.
  PlayerController& MakeVehicle(const glm::vec3& position = glm::vec3(0.0f));
  // A square sand plane of `size` metres centred at `centre`, with a `density` x `density` grid generated at
  // once and a box outline collider over it, listed in the level's plane holder.
  PlaneTransformsGridGenerator& MakePlane(const glm::vec3& centre, float size, int density,
                                          ResourceType type = ResourceType::YELLOW, bool generate = true);
  // A trigger box at `centre` of the given full size (a cutting collider).
  vl::BoxCollider& MakeBox(const glm::vec3& centre, const glm::vec3& size, const char* name = "Cutter");

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  vl::Input input;
  vl::ScriptedInput joystick;
  vl::GameObject* level = nullptr;  // the level root: PlayerLogic, Player, PlaneGridGeneratorsHolder
  Player* player = nullptr;
  PlaneGridGeneratorsHolder* planes = nullptr;
  Params* params = nullptr;
  ResourcesOptions* resources = nullptr;
};

}  // namespace game::testing
