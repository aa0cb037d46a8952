/*
 * Checks generated meshes as plain vertex and index data, with no renderer involved. A table pairs
 * each shape with its expected counts for a given pair of sizes, and one shared checker runs over
 * it for both ordinary and degenerate sizes. The remaining tests cover extents, plane UVs and the
 * lower limits on segment counts.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vl {
namespace {

struct ShapeCase {
  std::string name;
  MeshData mesh;
  size_t vertices;
  size_t indices;
};

// The topology every shape promises in mesh.h, at ordinary and at degenerate sizes.
std::vector<ShapeCase> Shapes(float a, float b) {
  // Expected counts follow from the segment arguments. The 12 by 7 sphere has 7 + 1 rows of 12 + 1
  // vertices. Its two pole rows hold one triangle per segment instead of two, so it has 6 * 12 *
  // (7 - 1) = 432 indices.
  return {
      {"box", MakeBox({a, b, a}), 24, 36},
      {"sphere", MakeSphere(a, 12, 7), 8 * 13, 6 * 12 * 6},
      {"cylinder", MakeCylinder(a, b, 10), 4 * 11 + 2, 12 * 10},
      {"capsule", MakeCapsule(a, b, 10, 3), 8 * 11, 12 * 10 * 3},
      {"plane", MakePlane({a, b}, 5, 3), 6 * 4, 6 * 5 * 3},
  };
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A failed ASSERT leaves only this function, so callers carry on with the next shape. The index
// bounds are checked before the winding loop, which uses the indices to read vertices.
void ExpectWellFormed(const ShapeCase& c, bool checkWinding) {
  SCOPED_TRACE(c.name);
  ASSERT_EQ(c.mesh.vertices.size(), c.vertices);
  ASSERT_EQ(c.mesh.indices.size(), c.indices);
  for (const Vertex& v : c.mesh.vertices) {
    ASSERT_TRUE(Finite(v.position));
    ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    ASSERT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1) << v.uv.x << " " << v.uv.y;
  }
  for (uint32_t i : c.mesh.indices) ASSERT_LT(i, c.mesh.vertices.size());
  if (!checkWinding) return;
  // Every triangle faces the way its vertex normals say: a flipped winding would be culled by the renderer.
  int degenerate = 0;
  for (size_t t = 0; t < c.mesh.indices.size(); t += 3) {
    const Vertex& a = c.mesh.vertices[c.mesh.indices[t]];
    const Vertex& b = c.mesh.vertices[c.mesh.indices[t + 1]];
    const Vertex& d = c.mesh.vertices[c.mesh.indices[t + 2]];
    const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
    // A triangle without area has no facing to test; it is counted instead, and the count must end
    // at zero.
    if (glm::length(n) < 1e-9f) {
      ++degenerate;
      continue;
    }
    // On curved shapes the three normals differ, so their sum stands for the outward side; only
    // the sign of the dot product matters.
    const glm::vec3 avg = a.normal + b.normal + d.normal;
    ASSERT_GT(glm::dot(n, avg), 0.0f) << "triangle " << t / 3;
  }
  EXPECT_EQ(degenerate, 0);
}

TEST(Mesh, ShapesHaveTheirDocumentedTopologyAndFaceOutwards) {
  for (const ShapeCase& c : Shapes(0.7f, 2.5f)) ExpectWellFormed(c, true);
}

TEST(Mesh, DegenerateSizesKeepTopologyWithFinitePositionsAndUnitNormals) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {0.0f, -3.0f, nan, inf}) {
    SCOPED_TRACE(bad);
    for (const ShapeCase& c : Shapes(bad, bad)) {
      // Zero, negative, NaN and infinite sizes all have to collapse to the origin. No triangle has
      // an area then, so the winding check is off.
      ExpectWellFormed(c, false);
      for (const Vertex& v : c.mesh.vertices) ASSERT_EQ(glm::length(v.position), 0.0f) << c.name;
    }
  }
}

TEST(Mesh, ShapesSpanTheirSizes) {
  const auto extent = [](const MeshData& m) {
    // The bounds start inverted so that the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return std::pair(lo, hi);
  };
  const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; };
  auto [lo, hi] = extent(MakeBox({2, 4, 6}));
  EXPECT_TRUE(near(lo, {-1, -2, -3}) && near(hi, {1, 2, 3}));
  std::tie(lo, hi) = extent(MakeCapsule(0.5f, 3.0f, 16, 4));
  // The capsule's height includes its caps: 3.0 reaches 1.5 each way, not 1.5 plus the radius.
  EXPECT_NEAR(lo.y, -1.5f, 1e-5f);
  EXPECT_NEAR(hi.y, 1.5f, 1e-5f);
  EXPECT_NEAR(hi.x, 0.5f, 1e-5f);
  // A capsule shorter than its two caps is a sphere of its radius.
  std::tie(lo, hi) = extent(MakeCapsule(0.5f, 0.2f, 16, 4));
  EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
  std::tie(lo, hi) = extent(MakeCylinder(1.0f, 2.0f, 8));
  EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
  EXPECT_NEAR(lo.y, -1.0f, 1e-5f);
  for (const Vertex& v : MakeSphere(2.0f).vertices) ASSERT_NEAR(glm::length(v.position), 2.0f, 1e-4f);
}

TEST(Mesh, PlaneUvsFollowXAndZ) {
  // PaintableSurface relies on u along +X and v along +Z, 0 at -size/2.
  const MeshData m = MakePlane({4, 2}, 2, 2);
  for (const Vertex& v : m.vertices) {
    // For width 4, x = -2 gives u = 0 and x = 2 gives u = 1.
    EXPECT_NEAR(v.uv.x, v.position.x / 4 + 0.5f, 1e-6f);
    EXPECT_NEAR(v.uv.y, v.position.z / 2 + 0.5f, 1e-6f);
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  }
}

TEST(Mesh, SegmentCountsAreClamped) {
  // By the count formulas above, 18 indices mean a sphere of 3 by 2. The cylinder likewise falls
  // back to 3 segments and the plane to a single cell.
  EXPECT_EQ(MakeSphere(1, 0, 0).indices.size(), 6u * 3 * 1);
  EXPECT_EQ(MakeCylinder(1, 1, -5).indices.size(), 12u * 3);
  EXPECT_EQ(MakePlane({1, 1}, 0, -1).indices.size(), 6u);
}

}  // namespace
}  // namespace vl
