// Decals on a sphere: the texels painted are those the built-in sphere shows at the painted point.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/paint/paint_sphere_decal.h"

namespace vl {
namespace {

constexpr int kW = 64, kH = 32;

// The texel the sphere mesh shows at a local direction, through the mesh's own vertices: the vertex nearest
// to the point gives its uv.
glm::ivec2 TexelOnMesh(const glm::vec3& direction) {
  const MeshData sphere = MakeSphere(0.5f, 48, 32);
  const glm::vec3 point = 0.5f * glm::normalize(direction);
  const Vertex* nearest = &sphere.vertices.front();
  for (const Vertex& v : sphere.vertices)
    if (glm::distance(v.position, point) < glm::distance(nearest->position, point)) nearest = &v;
  return {std::min(kW - 1, static_cast<int>(nearest->uv.x * kW)),
          std::min(kH - 1, static_cast<int>(nearest->uv.y * kH))};
}

TEST(PaintSphere, TexelsMapOntoTheBuiltInSphereWhereItsUvsPutThem) {
  const MeshData sphere = MakeSphere(0.5f, 24, 16);
  for (const Vertex& v : sphere.vertices) {
    if (std::abs(v.position.y) > 0.49f) continue;  // at a pole every u is the same point
    const glm::vec3 p = SphereTexelToLocal(v.uv.x * kW, v.uv.y * kH, kW, kH, 0.5f);
    EXPECT_NEAR(glm::distance(p, v.position), 0.0f, 1e-4f) << v.uv.x << ", " << v.uv.y;
  }
}

TEST(PaintSphere, ASpotLandsWhereTheBallWasHitOnTheSideFacingTheDecal) {
  struct Case {
    const char* name;
    glm::mat4 sphereToWorld;
    glm::vec3 localHit;  // on the unit-radius sphere before the transform
  } const cases[] = {
      {"top", glm::mat4(1.0f), {0, 1, 0}},
      {"side", glm::mat4(1.0f), {-1, 0, 0}},
      {"moved and scaled",
       glm::scale(glm::translate(glm::mat4(1.0f), {3, 1, -2}), glm::vec3(2.0f)),
       {0, 0, 1}},
      {"turned", glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)), {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintableSurface surface(kW, kH, {255, 255, 255, 255});
    const glm::vec3 local = 0.5f * c.localHit;
    const glm::vec3 hit = glm::vec3(c.sphereToWorld * glm::vec4(local, 1.0f));
    const glm::vec3 outward = glm::normalize(glm::mat3(c.sphereToWorld) * c.localHit);
    // Projected into the ball, with a box deep enough to reach its far side.
    const glm::quat facing =
        LookRotation(-outward, std::abs(outward.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    Decal red;
    red.color = {1, 0, 0, 1};
    red.scale = glm::vec3(0.3f, 0.3f, 4.0f);
    const int written = PaintSphereDecal(surface, c.sphereToWorld, 0.5f, hit, facing, red, 0);
    ASSERT_GT(written, 0);
    EXPECT_LT(written, kW * kH / 4) << "a spot, not the ball";
    const glm::ivec2 at = TexelOnMesh(c.localHit);
    EXPECT_EQ(surface.Pixel(at.x, at.y), glm::u8vec4(255, 0, 0, 255)) << "painted where the mesh shows it";
    const glm::ivec2 back = TexelOnMesh(-c.localHit);
    EXPECT_EQ(surface.Pixel(back.x, back.y), glm::u8vec4(255)) << "the far side stays clean";
  }
}

TEST(PaintSphere, DegenerateRequestsPaintNothing) {
  PaintableSurface surface(kW, kH, {255, 255, 255, 255});
  Decal d;
  d.scale = glm::vec3(0.3f);
  const glm::quat down = LookRotation(glm::vec3(0, -1, 0), glm::vec3(0, 0, 1));
  EXPECT_EQ(PaintSphereDecal(surface, glm::mat4(1.0f), 0.0f, {0, 0.5f, 0}, down, d, 0), 0) << "no radius";
  EXPECT_EQ(PaintSphereDecal(surface, glm::mat4(1.0f), 0.5f, {0, 3.0f, 0}, down, d, 0), 0) << "a miss";
  d.scale = glm::vec3(0.0f);
  EXPECT_EQ(PaintSphereDecal(surface, glm::mat4(1.0f), 0.5f, {0, 0.5f, 0}, down, d, 0), 0) << "no size";
}

}  // namespace
}  // namespace vl
