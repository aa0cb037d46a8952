#pragma once
// The sandbox level (data/Levels/Sandbox.json) instantiated into a scene of its own, with a NullRenderer as
// the engine's renderer and scripted joystick input, stepped at 0.02 s per frame (one fixed step a frame).
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/null_renderer.h"
#include "engine/time/frame_loop.h"

namespace vl {
class MeshRenderer;
class PaintableRenderer;
class Renderer;
}  // namespace vl

namespace game {
class PileSpawner;
class TriggerTint;
}  // namespace game

namespace game::testing {

class SandboxLevel : public ::testing::Test {
 protected:
  SandboxLevel();
  ~SandboxLevel() override;
  void SetUp() override;

  // Loads the level into the active scene and looks up its parts. Renderer: the engine's renderer service.
  void Load(vl::Renderer& renderer);
  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1);

  // World bounds of every collider of an object and its children, merged.
  static vl::Bounds BoundsOf(const vl::GameObject& object);
  glm::vec3 VehiclePosition() const { return vehicle->transform().position(); }

  vl::LogCapture log;  // the level loads and runs without a warning or an error
  // Declared before the engine: the scene's render components free their resources in this renderer.
  vl::NullRenderer nullRenderer;
  vl::Input input;
  vl::ScriptedInput script;
  vl::Engine engine;
  vl::FrameLoop loop{engine};

  vl::GameObject* level = nullptr;
  vl::GameObject* vehicle = nullptr;
  vl::GameObject* zone = nullptr;
  vl::PaintableRenderer* sand = nullptr;
  PileSpawner* pile = nullptr;
  TriggerTint* tint = nullptr;
  vl::MeshRenderer* glow = nullptr;  // what the zone tints
};

}  // namespace game::testing
