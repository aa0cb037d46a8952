// The sandbox level as a whole: the stick drives the dozer, its treads paint the sand, the zone lights up
// while it is inside, the pile is shoved about, and the renderer draws the pieces in a few instanced batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/alloc_counter.h"
#include "engine/physics/collider.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/sandbox/pile_spawner.h"
#include "game/sandbox/sandbox_driver.h"
#include "game/sandbox/sandbox_painter.h"
#include "game/sandbox/trigger_tint.h"
#include "sandbox_fixture.h"

namespace game::testing {
namespace {

constexpr int kDriveFrames = 150;  // 3 s at full stick: through the zone and the pile, short of the far edge

// Positive when the boxes overlap on every axis: the smallest overlap; negative: the largest gap.
float Overlap(const vl::Bounds& a, const vl::Bounds& b) {
  float depth = 1e9f;
  for (int i = 0; i < 3; ++i)
    depth = std::min(depth, std::min(a.max[i], b.max[i]) - std::max(a.min[i], b.min[i]));
  return depth;
}

std::vector<glm::vec3> PiecePositions(const PileSpawner& pile) {
  std::vector<glm::vec3> out;
  for (const auto& p : pile.pieces()) out.push_back(p ? p->transform().position() : glm::vec3(NAN));
  return out;
}

void ExpectNoWarnings(const vl::LogCapture& log) {
  for (const vl::LogEntry& e : log.Entries()) EXPECT_EQ(e.level, vl::LogLevel::Info) << "logged: " << e.text;
}

TEST_F(SandboxLevel, TheStickDrivesTheVehicleForward) {
  const glm::vec3 start = VehiclePosition();
  script.SetAxes(0, 1);
  Step(kDriveFrames);
  const glm::vec3 end = VehiclePosition();
  // 5 m/s for 3 s; the pile does not hold a kinematic body back.
  EXPECT_NEAR(end.z - start.z, 15.0f, 0.2f);
  EXPECT_NEAR(end.x, start.x, 0.01f);
  EXPECT_NEAR(end.y, start.y, 0.01f) << "the vehicle keeps its height";
  EXPECT_NEAR(vehicle->GetComponent<SandboxDriver>()->heading(), 0.0f, 0.01f);
  ExpectNoWarnings(log);
}

TEST_F(SandboxLevel, TheTreadsPaintTheSandAlongThePathAndNowhereElse) {
  std::vector<const SandboxPainter*> treads;
  for (const char* name : {"TrackLeft", "TrackRight"}) {
    vl::GameObject* t =
        vehicle->transform().Find(name) ? &vehicle->transform().Find(name)->gameObject() : nullptr;
    ASSERT_NE(t, nullptr) << name;
    treads.push_back(t->GetComponent<SandboxPainter>());
    ASSERT_NE(treads.back(), nullptr);
  }
  const float startZ = VehiclePosition().z;
  const float leftX = treads[0]->transform().position().x, rightX = treads[1]->transform().position().x;
  const vl::PaintableSurface& surface = *sand->surface();
  const glm::u8vec4 fill = surface.Pixel(0, 0);
  auto texelAt = [&](float x, float z) {
    glm::ivec2 t;
    EXPECT_TRUE(surface.WorldToTexelIndex({x, 0, z}, t)) << x << ", " << z;
    return surface.Pixel(t.x, t.y);
  };

  script.SetAxes(0, 1);
  uint64_t uploaded = 0;
  for (int i = 0; i < kDriveFrames; ++i) {
    Step();
    uploaded += nullRenderer.stats().texelsUploaded;
  }
  const float endZ = VehiclePosition().z;
  ASSERT_GT(endZ - startZ, 10.0f);

  for (float z = startZ; z <= endZ; z += 0.25f) {
    EXPECT_NE(texelAt(leftX, z), fill) << "left track at z = " << z;
    EXPECT_NE(texelAt(rightX, z), fill) << "right track at z = " << z;
    EXPECT_EQ(texelAt((leftX + rightX) * 0.5f, z), fill) << "between the treads at z = " << z;
    EXPECT_EQ(texelAt(leftX - 1.0f, z), fill) << "beside the path at z = " << z;
  }
  EXPECT_EQ(texelAt(leftX, startZ - 1.5f), fill) << "behind the start";
  EXPECT_EQ(texelAt(leftX, endZ + 1.5f), fill) << "ahead of the end";
  EXPECT_GT(treads[0]->stamps(), kDriveFrames / 2);
  EXPECT_GT(uploaded, 0u) << "painted texels reach the texture";
}

TEST_F(SandboxLevel, TheZoneIsLitExactlyWhileTheVehicleIsInside) {
  const vl::Bounds zoneBounds = zone->GetComponent<vl::Collider>()->bounds();
  ASSERT_EQ(glow->color, tint->idleColor);
  script.SetAxes(0, 1);
  int inside = 0, after = 0;
  bool entered = false;
  for (int i = 0; i < kDriveFrames; ++i) {
    Step();
    const float overlap = Overlap(BoundsOf(*vehicle), zoneBounds);
    // A step's margin (0.1 m at 5 m/s) either side of the boundary, where the event lands a step later.
    if (overlap > 0.15f) {
      ++inside;
      entered = true;
      EXPECT_EQ(glow->color, tint->activeColor) << "frame " << i << ", overlap " << overlap;
    } else if (overlap < -0.15f) {
      if (entered) ++after;
      EXPECT_EQ(glow->color, tint->idleColor) << "frame " << i << ", overlap " << overlap;
    }
  }
  EXPECT_GT(inside, 10) << "the drive passes through the zone";
  EXPECT_GT(after, 10) << "and leaves it behind";
  EXPECT_EQ(tint->insideCount(), 0);
}

TEST_F(SandboxLevel, AnIdlePileStaysWhereItWasBuilt) {
  Step(5);  // the layers settle onto each other
  const std::vector<glm::vec3> before = PiecePositions(*pile);
  const glm::vec3 start = VehiclePosition();
  Step(100);
  const std::vector<glm::vec3> after = PiecePositions(*pile);
  float worst = 0;
  for (size_t i = 0; i < before.size(); ++i) worst = std::max(worst, glm::distance(before[i], after[i]));
  EXPECT_LT(worst, 0.05f) << "a pile nobody touches does not creep";
  EXPECT_EQ(VehiclePosition(), start) << "no stick, no motion";
}

TEST_F(SandboxLevel, DrivingIntoThePileShovesItsPieces) {
  Step(5);
  const std::vector<glm::vec3> before = PiecePositions(*pile);
  script.SetAxes(0, 1);
  Step(kDriveFrames);
  const std::vector<glm::vec3> after = PiecePositions(*pile);
  int shoved = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const glm::vec2 moved(after[i].x - before[i].x, after[i].z - before[i].z);
    if (glm::length(moved) > 0.3f) ++shoved;
    EXPECT_GT(after[i].y, -0.05f) << "piece " << i << " fell through the ground";
  }
  EXPECT_GE(shoved, 40) << "the blade is 2 m wide and the pile 3 layers deep";
  EXPECT_LT(shoved, static_cast<int>(before.size())) << "pieces clear of the blade's path stay";
}

TEST_F(SandboxLevel, ThePiecesDrawAsOneInstancedBatchOfManyColours) {
  Step();
  const vl::FrameStats& stats = nullRenderer.stats();
  ASSERT_GE(stats.instances, static_cast<uint32_t>(pile->count));
  EXPECT_LE(stats.batches, 5u) << "boxes, the sand plane, the zone: a handful of batches, not one per piece";
  EXPECT_EQ(stats.skippedDraws, 0u);

  const auto batches = nullRenderer.batches();
  const auto biggest = std::max_element(
      batches.begin(), batches.end(),
      [](const vl::Batch& a, const vl::Batch& b) { return a.instanceCount < b.instanceCount; });
  ASSERT_NE(biggest, batches.end());
  EXPECT_GE(biggest->instanceCount, static_cast<uint32_t>(pile->count));
  std::set<std::tuple<float, float, float>> shades;
  for (uint32_t i = 0; i < biggest->instanceCount; ++i) {
    const glm::vec4 c = nullRenderer.instances()[biggest->firstInstance + i].color;
    shades.insert({c.r, c.g, c.b});
  }
  EXPECT_GE(shades.size(), pile->colors.size()) << "each piece keeps its own tint inside the shared batch";
}

TEST_F(SandboxLevel, DrivingOverTheSandAllocatesNothingOnceWarm) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  script.SetAxes(0, 1);
  Step(10);  // warm: the draw list, the instance buffers, the first stamps, the pile's first settling
  const uint64_t before = vl::AllocationCount();
  Step(8);  // on open sand, short of the zone and the pile (the blade reaches the zone after 20 frames)
  EXPECT_EQ(vl::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace game::testing
