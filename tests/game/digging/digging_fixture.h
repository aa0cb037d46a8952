#pragma once
// A scene for the grid and resource unit tests, stepped at 0.02 s a frame: physics and tweens, an in-memory
// preferences store, and builders for planes with grids and for bare stored units. The shipped templates
// (data/Templates/Resources) are what the pool tests instantiate.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"

namespace game {
class MeshParticleDummy;
class PlaneTransformsGridGenerator;
}  // namespace game

namespace game::testing {

class DiggingFixture : public ::testing::Test {
 protected:
  DiggingFixture();
  ~DiggingFixture() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }

  // A grid over a built-in plane mesh of `size` metres (x, z) at `position`, not generated yet. With
  // meshOnChild the plane object stays unscaled and the mesh sits on a scaled child "Floor".
  PlaneTransformsGridGenerator& MakeGrid(glm::vec2 size, int densityX, int densityZ,
                                         const glm::vec3& position = glm::vec3(0.0f),
                                         bool meshOnChild = false);
  // A stored unit without a pool: a MoveToTransform and a MeshParticleDummy.
  MeshParticleDummy& MakeUnit(const glm::vec3& position = glm::vec3(0.0f));

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
};

}  // namespace game::testing
