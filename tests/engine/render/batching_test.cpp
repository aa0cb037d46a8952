/*
 * Drives a NullRenderer through frames and checks the batches, instances and counters it leaves
 * behind, then checks the camera matrix functions on their own. The frame tests open a frame,
 * submit draws and read the results only after EndFrame, which is where handles are resolved. The
 * fixture gives each test a fresh renderer, so no handle or counter carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/null_renderer.h"

namespace vl {
namespace {

// The translation lands in the fourth column, which is why the tests read a position back as
// model[3].
glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

MaterialDesc Colour(glm::vec4 color, bool transparent = false) {
  MaterialDesc m;
  m.color = color;
  m.transparent = transparent;
  return m;
}

// A renderer with two meshes and three materials (two opaque, one transparent), camera at the origin.
class BatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box = r.CreateMesh(MakeBox());
    sphere = r.CreateMesh(MakeSphere());
    red = r.CreateMaterial(Colour({1, 0, 0, 1}));
    // A default description serves as white: the tint test expects a tint to come back from it
    // unchanged.
    white = r.CreateMaterial({});
    glass = r.CreateMaterial(Colour({1, 1, 1, 0.5f}, true));
  }
  void Begin() { r.BeginFrame(FrameSetup{}); }

  NullRenderer r;
  MeshHandle box, sphere;
  MaterialHandle red, white, glass;
};

TEST_F(BatchingTest, GroupsByMaterialAndMeshWhateverTheSubmissionOrder) {
  Begin();
  // 100 draws interleaving two meshes and two opaque materials: four groups.
  for (int i = 0; i < 100; ++i)
    r.Submit(i % 2 ? box : sphere, i % 3 ? red : white, At({float(i), 0, 5}), glm::vec4(1));
  r.EndFrame();

  // The first four draws already produce all four pairs: i = 0 is sphere and white, 1 is box and
  // red, 2 is sphere and red, 3 is box and white.
  ASSERT_EQ(r.batches().size(), 4u);
  EXPECT_EQ(r.stats().batches, 4u);
  EXPECT_EQ(r.stats().drawCalls, 4u);
  EXPECT_EQ(r.stats().instances, 100u);
  EXPECT_EQ(r.stats().opaqueBatches, 4u);
  uint32_t next = 0, total = 0;
  for (const Batch& b : r.batches()) {
    // Comparing with the running sum rules out both gaps and overlaps between batches.
    EXPECT_EQ(b.firstInstance, next) << "batches tile the instance array";
    next += b.instanceCount;
    total += b.instanceCount;
    EXPECT_FALSE(b.transparent);
  }
  EXPECT_EQ(total, 100u);
  // Each pair appears once: (material, mesh) is unique across batches.
  for (size_t i = 0; i < r.batches().size(); ++i)
    for (size_t j = i + 1; j < r.batches().size(); ++j)
      EXPECT_FALSE(r.batches()[i].mesh == r.batches()[j].mesh &&
                   r.batches()[i].material == r.batches()[j].material);
  // Within a batch the draws go near to far: here that is the order of x.
  for (const Batch& b : r.batches())
    for (uint32_t k = 1; k < b.instanceCount; ++k)
      EXPECT_LT(r.instances()[b.firstInstance + k - 1].model[3].x,
                r.instances()[b.firstInstance + k].model[3].x);
  // Odd i takes the box and even i the sphere, 50 each. A box has 36 indices, hence 12 triangles.
  EXPECT_EQ(r.stats().triangles, 50u * 12 + 50u * (MakeSphere().indices.size() / 3));
}

TEST_F(BatchingTest, OpaqueInstancesGoNearToFarAndTiesKeepSubmissionOrder) {
  Begin();
  // The sort key is distance, not depth: the points 3 above and 3 behind the camera tie with the
  // one 3 ahead. By depth they would come out as 4, 2, 1 instead of 1, 2, 4.
  const glm::vec3 at[] = {{0, 0, 9}, {0, 0, 3}, {0, 3, 0}, {0, 0, 6}, {0, 0, -3}};  // distances 9 3 3 6 3
  // The tint carries the submission index, and white leaves it unchanged, so color.g tells which
  // draw ended up in each slot.
  for (int i = 0; i < 5; ++i) r.Submit(box, white, At(at[i]), glm::vec4(float(i)));
  r.EndFrame();
  ASSERT_EQ(r.batches().size(), 1u);
  const float expectedSubmission[] = {1, 2, 4, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.instances()[i].color.g, expectedSubmission[i]) << i;
}

TEST_F(BatchingTest, InstanceColourIsMaterialColourTimesTint) {
  Begin();
  r.Submit(box, red, At({0, 0, 3}), {0.5f, 1, 1, 0.25f});
  r.Submit(box, white, At({0, 0, 3}), {0.1f, 0.2f, 0.3f, 1});
  r.EndFrame();
  ASSERT_EQ(r.instances().size(), 2u);
  // Alpha is multiplied like the other channels: 1 * 0.25 = 0.25. Both draws lie at distance 3, so
  // these indexes also rely on the red batch coming before the white one.
  EXPECT_EQ(r.instances()[0].color, glm::vec4(0.5f, 0, 0, 0.25f));
  EXPECT_EQ(r.instances()[1].color, glm::vec4(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(BatchingTest, TransparentDrawsFollowOpaqueOnesBackToFront) {
  Begin();
  const float distances[] = {4, 12, 1, 9, 12, 6};
  for (float z : distances) r.Submit(sphere, glass, At({0, 0, z}), glm::vec4(1));
  r.Submit(box, red, At({0, 0, 50}), glm::vec4(1));  // opaque, far: still drawn first
  r.EndFrame();

  ASSERT_EQ(r.batches().size(), 2u);
  EXPECT_FALSE(r.batches()[0].transparent);
  EXPECT_TRUE(r.batches()[1].transparent);
  EXPECT_EQ(r.stats().transparentBatches, 1u);
  const auto inst = r.instances();
  ASSERT_EQ(inst.size(), 7u);
  const float expected[] = {12, 12, 9, 6, 4, 1};
  // Slot 0 holds the opaque box, so the six glass instances start at 1. Both draws at 12 must
  // appear.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(inst[1 + i].model[3].z, expected[i]) << i;
}

TEST_F(BatchingTest, TransparentNeighboursMergeButInterleavedOnesStayInOrder) {
  const MaterialHandle smoke = r.CreateMaterial(Colour({1, 1, 1, 1}, true));
  Begin();
  // Far to near: glass, glass, smoke, glass. The last glass may not join the first two: it must draw after
  // smoke.
  r.Submit(sphere, glass, At({0, 0, 40}), glm::vec4(1));
  r.Submit(sphere, glass, At({0, 0, 30}), glm::vec4(1));
  r.Submit(sphere, smoke, At({0, 0, 20}), glm::vec4(1));
  r.Submit(sphere, glass, At({0, 0, 10}), glm::vec4(1));
  r.EndFrame();
  // Glass at 40 and 30 merges, smoke at 20 breaks the run, and glass at 10 starts a third batch.
  // Merging across the smoke would save a batch but blend in the wrong order.
  ASSERT_EQ(r.batches().size(), 3u);
  EXPECT_EQ(r.batches()[0].instanceCount, 2u);
  EXPECT_EQ(r.batches()[1].material, smoke);
  EXPECT_EQ(r.batches()[2].material, glass);
}

TEST_F(BatchingTest, StaleHandlesAndNonFiniteMatricesAreLeftOut) {
  const MeshHandle doomed = r.CreateMesh(MakeBox());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  LogCapture log;
  Begin();
  // The first four draws each have one fault: a mesh that is gone by EndFrame, a NaN position, a
  // NaN tint and a default material handle. Only the fifth is drawn, which gives 1 instance and 4
  // skipped draws.
  r.Submit(doomed, red, At({0, 0, 1}), glm::vec4(1));
  r.Submit(box, red, At({nan, 0, 1}), glm::vec4(1));
  r.Submit(box, red, At({0, 0, 1}), {nan, 1, 1, 1});
  r.Submit(box, MaterialHandle{}, At({0, 0, 1}), glm::vec4(1));
  r.Submit(box, red, At({0, 0, 2}), glm::vec4(1));
  r.DestroyMesh(doomed);  // destroyed before the frame ends: resolved at EndFrame
  r.EndFrame();
  EXPECT_EQ(r.stats().instances, 1u);
  EXPECT_EQ(r.stats().skippedDraws, 4u);
  // One log entry covers all four skips, so the log does not grow with the number of bad draws.
  EXPECT_EQ(log.Entries().size(), 1u);

  // A stale handle does not resolve even when its slot is reused.
  const MeshHandle reused = r.CreateMesh(MakeBox());
  // Both handles have the same index, yet only the new one is valid, so the index alone cannot
  // decide validity.
  EXPECT_EQ(reused.index, doomed.index);
  EXPECT_FALSE(r.IsValid(doomed));
  EXPECT_TRUE(r.IsValid(reused));
}

TEST_F(BatchingTest, EmptyFramesAndGradientSkyCountDrawCalls) {
  FrameSetup setup;
  setup.settings.sky.mode = SkyMode::Gradient;
  r.BeginFrame(setup);
  r.EndFrame();
  // The gradient sky adds to drawCalls without adding a batch, so these two counters need not be
  // equal as they were in the grouping test.
  EXPECT_EQ(r.stats().batches, 0u);
  EXPECT_EQ(r.stats().drawCalls, 1u);  // the sky pass
  EXPECT_EQ(r.frameCount(), 1u);
}

TEST_F(BatchingTest, ResourcesRejectBadInputWithAnError) {
  LogCapture log;
  MeshData broken = MakeBox();
  // A box has 24 vertices, so index 999 points past the end.
  broken.indices.back() = 999;
  EXPECT_FALSE(r.CreateMesh(broken).valid());
  EXPECT_FALSE(r.CreateMesh(MeshData{}).valid());
  MeshData nanMesh = MakeBox();
  nanMesh.vertices[3].position.y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(r.CreateMesh(nanMesh).valid());
  EXPECT_FALSE(r.CreateTexture(0, 4, nullptr).valid());
  EXPECT_FALSE(r.CreateTexture(4, kMaxTextureSize + 1, nullptr).valid());
  // Five rejected calls give five entries: unlike skipped draws, each failed creation logs its own
  // error.
  EXPECT_EQ(log.Entries().size(), 5u);
  EXPECT_TRUE(log.ContainsSubstring("index 999"));
}

TEST_F(BatchingTest, TextureUpdatesAreClippedAndCounted) {
  const TextureHandle t = r.CreateTexture(8, 8, nullptr);
  ASSERT_TRUE(r.IsValid(t));
  EXPECT_EQ(r.TextureSize(t), glm::ivec2(8, 8));
  std::vector<uint8_t> px(16 * 16 * 4, 7);
  // Columns 6 to 9 are cut to 6 and 7, rows -2 to 1 are cut to 0 and 1, which leaves the 4 texels
  // counted below.
  r.UpdateTexture(t, 6, -2, 4, 4, px.data(), 16);  // 2 x 2 of it lies inside
  r.UpdateTexture(t, 20, 20, 4, 4, px.data());     // wholly outside: nothing
  Begin();
  r.EndFrame();
  EXPECT_EQ(r.stats().textureUploads, 1u);
  EXPECT_EQ(r.stats().texelsUploaded, 4u);
  // Upload counters belong to one frame: updates made before Begin are reported by the frame that
  // follows, and the next frame starts again from zero.
  Begin();
  r.EndFrame();
  EXPECT_EQ(r.stats().textureUploads, 0u);
}

TEST(Camera, ViewLooksAlongPlusZWithPlusXOnTheRight) {
  const glm::mat4 view = ViewMatrixFromPose({0, 0, 0}, glm::quat(1, 0, 0, 0));
  const glm::mat4 proj = ProjectionMatrix({}, 16.0f / 9.0f);
  const glm::vec4 ahead = proj * view * glm::vec4(1, 0.5f, 10, 1);
  // This must hold before the divisions below, since a negative w would flip the signs of x and y.
  ASSERT_GT(ahead.w, 0.0f) << "a point ahead is in front of the camera";
  EXPECT_GT(ahead.x / ahead.w, 0.0f);
  EXPECT_GT(ahead.y / ahead.w, 0.0f);
  const glm::vec4 behind = proj * view * glm::vec4(0, 0, -10, 1);
  EXPECT_LT(behind.w, 0.0f);
  // Turned 90 degrees about Y the camera looks along +X.
  const glm::mat4 turned =
      ViewMatrixFromPose({0, 0, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
  // View space looks along -Z, so a point 5 units ahead lands at z = -5.
  EXPECT_NEAR((turned * glm::vec4(5, 0, 0, 1)).z, -5.0f, 1e-5f);
}

TEST(Camera, NonFiniteAndOutOfRangeInputsGiveFiniteMatrices) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const glm::mat4 view = ViewMatrixFromPose({nan, 0, 0}, glm::quat(nan, 0, 0, 0));
  const glm::mat4 proj = ProjectionMatrix({.fovYDegrees = nan, .nearPlane = -1, .farPlane = 0}, 0.0f);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(std::isfinite(view[c][k]));
      EXPECT_TRUE(std::isfinite(proj[c][k]));
    }
  const CameraParams p = SanitizedCameraParams({.fovYDegrees = 500, .nearPlane = 5, .farPlane = 1});
  // At 180 degrees the tangent of the half angle has no finite value, so the clamp stops short of
  // it. The far plane given as 1 must also end up beyond the near plane.
  EXPECT_EQ(p.fovYDegrees, 179.0f);
  EXPECT_GT(p.farPlane, p.nearPlane);
}

}  // namespace
}  // namespace vl
