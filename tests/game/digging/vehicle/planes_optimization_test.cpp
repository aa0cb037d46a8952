// Fewer sand cells on slow machines: the frame rate stored by the last play ("FPS") thins the planes' grids
// before they generate, and only at or below the critical rate.
#include "game/digging/vehicle/planes_optimization.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/vehicle/paint_manager.h"
#include "vehicle_fixture.h"

namespace game::testing {
namespace {

TEST(PlaneDensityRule, MultiplierIsTheStoredRateOverTheCriticalOneAtOrBelowIt) {
  struct Case {
    float stored;
    float multiplier;
  };
  const Case cases[] = {{60.0f, 1.0f},          {30.0f, 1.0f}, {28.5f, 1.0f}, {28.0f, 1.0f},
                        {20.0f, 20.0f / 28.0f}, {14.0f, 0.5f}, {0.0f, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(PlanesOptimization::DensityMultiplierFor(c.stored, 28.0f), c.multiplier) << c.stored;
}

class PlanesOptimizationTest : public VehicleFixture {
 protected:
  PlanesOptimization& MakeOptimization() {
    auto& o = level->AddComponent<PlanesOptimization>();
    o._planes = planes;
    return o;
  }
};

TEST_F(PlanesOptimizationTest, StoredFrameRateSetsTheCellsEachPlaneGenerates) {
  struct Case {
    int storedFps;  // -1: never stored (60)
    int cells;      // of a 10 x 10 plane
  };
  const Case cases[] = {{-1, 100}, {30, 100}, {28, 100}, {20, 49}, {14, 25}, {5, 16}};  // 5/28 -> 2, min 4
  for (const Case& c : cases) {
    if (c.storedFps < 0)
      store->DeleteKey(PlanesOptimization::kFrameRateKey);
    else
      store->SetInt(PlanesOptimization::kFrameRateKey, c.storedFps);
    PlaneTransformsGridGenerator& grid = MakePlane(glm::vec3(0.0f), 10.0f, 10, ResourceType::YELLOW, false);
    PlanesOptimization& o = MakeOptimization();
    RunStages();
    EXPECT_EQ(grid.initCellsCount, c.cells) << "stored " << c.storedFps;
    scene().Destroy(grid.gameObject());
    scene().Destroy(o);
    Step();
    planes->planeGridGenerators.clear();
  }
}

TEST_F(PlanesOptimizationTest, PaintsOneEmptyDecalOnceEveryPlaneIsGeneratedThenStops) {
  scene().CreateGameObject("Paint").AddComponent<PaintManager>();
  MakePlane(glm::vec3(0.0f), 4.0f, 4, ResourceType::YELLOW, false);
  PlanesOptimization& o = MakeOptimization();
  Step(3);
  EXPECT_FALSE(o._paint3d._firstDecalInit);  // before the staged start nothing happens
  RunStages();
  Step();
  EXPECT_TRUE(o._paint3d._firstDecalInit);
  EXPECT_FALSE(o.enabled());
  EXPECT_EQ(PaintManager::Instance->paintedCount(),
            1);  // the ray found the plane; a zero decal paints nothing
}

}  // namespace
}  // namespace game::testing
