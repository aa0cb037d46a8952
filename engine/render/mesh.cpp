#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace vl {
namespace {

// Zero for NaN, infinities and negative values; the shape then collapses on that axis instead of turning
// inside out or spreading NaN.
float SafeExtent(float v) { return (std::isfinite(v) && v > 0.0f) ? v : 0.0f; }

int ClampCount(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // a b c d counter-clockwise seen from the side the normal points to.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Rows of a surface of revolution around Y: row r has (segments + 1) vertices (the seam is duplicated so UVs
// wrap). ring(r) gives the row's radius scale, height and the normal's (horizontal, vertical) parts.
// Rows go from the top (r = 0) down; skipTop/skipBottom drop the triangles that collapse onto a pole.
struct Row {
  float radius;
  float y;
  float normalHorizontal;
  float normalVertical;
  float v;
};

template <typename RowAt>
void AddRevolution(MeshData& m, int segments, int rows, bool poleTop, bool poleBottom, RowAt rowAt) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r < rows; ++r) {
    const Row row = rowAt(r);
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / segments;
      const float a = u * glm::two_pi<float>();
      const float cx = std::sin(a), cz = std::cos(a);
      Vertex v;
      v.position = {cx * row.radius, row.y, cz * row.radius};
      v.normal =
          glm::normalize(glm::vec3(cx * row.normalHorizontal, row.normalVertical, cz * row.normalHorizontal));
      v.uv = {u, row.v};
      m.vertices.push_back(v);
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t top0 = base + r * stride + s, top1 = top0 + 1;
      const uint32_t bot0 = top0 + stride, bot1 = bot0 + 1;
      // Seen from outside, going round by increasing angle moves to the right: top0, bot0, bot1, top1 is CCW.
      if (!(poleTop && r == 0)) m.indices.insert(m.indices.end(), {top0, bot0, top1});
      if (!(poleBottom && r + 2 == rows)) m.indices.insert(m.indices.end(), {top1, bot0, bot1});
    }
  }
}

}  // namespace

MeshData MakeBox(glm::vec3 size) {
  const glm::vec3 h(SafeExtent(size.x) * 0.5f, SafeExtent(size.y) * 0.5f, SafeExtent(size.z) * 0.5f);
  MeshData m;
  m.vertices.reserve(24);
  m.indices.reserve(36);
  // Each face: its normal n and two in-plane axes (u, w) with cross(u, w) = n, so corners taken in the order
  // (-u-w, +u-w, +u+w, -u+w) run counter-clockwise seen from outside.
  struct Face {
    glm::vec3 n, u, w;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      Vertex v;
      v.position = (f.n + f.u * c.x + f.w * c.y) * h;
      v.normal = f.n;
      v.uv = (c + 1.0f) * 0.5f;
      m.vertices.push_back(v);
    }
    AddQuad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

MeshData MakeSphere(float radius, int segments, int rings) {
  const float r = SafeExtent(radius);
  segments = ClampCount(segments, 3, 1024);
  rings = ClampCount(rings, 2, 1024);
  MeshData m;
  m.vertices.reserve(static_cast<size_t>(rings + 1) * (segments + 1));
  m.indices.reserve(static_cast<size_t>(6) * segments * (rings - 1));
  AddRevolution(m, segments, rings + 1, true, true, [&](int row) {
    const float phi = glm::pi<float>() * row / rings;  // 0 at the top pole
    const float sh = std::sin(phi), ch = std::cos(phi);
    return Row{r * sh, r * ch, sh, ch, 1.0f - static_cast<float>(row) / rings};
  });
  return m;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  const float r = SafeExtent(radius);
  const float hh = SafeExtent(height) * 0.5f;
  segments = ClampCount(segments, 3, 1024);
  MeshData m;
  m.vertices.reserve(static_cast<size_t>(4) * (segments + 1) + 2);
  m.indices.reserve(static_cast<size_t>(12) * segments);
  AddRevolution(m, segments, 2, false, false, [&](int row) {
    return row == 0 ? Row{r, hh, 1, 0, 1} : Row{r, -hh, 1, 0, 0};
  });
  // Caps: a centre vertex and a rim with the cap's flat normal.
  for (int cap = 0; cap < 2; ++cap) {
    const float sign = cap == 0 ? 1.0f : -1.0f;
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, sign * hh, 0}, {0, sign, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * s / segments;
      const float cx = std::sin(a), cz = std::cos(a);
      m.vertices.push_back({{cx * r, sign * hh, cz * r}, {0, sign, 0}, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz}});
    }
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = centre + 1 + s, b = a + 1;
      // cross(a - centre, b - centre) points up: the top cap takes (centre, a, b), the bottom one the
      // reverse.
      if (cap == 0)
        m.indices.insert(m.indices.end(), {centre, a, b});
      else
        m.indices.insert(m.indices.end(), {centre, b, a});
    }
  }
  return m;
}

MeshData MakeCapsule(float radius, float height, int segments, int ringsPerCap) {
  const float r = SafeExtent(radius);
  const float halfStraight = std::max(0.0f, SafeExtent(height) * 0.5f - r);
  segments = ClampCount(segments, 3, 1024);
  ringsPerCap = ClampCount(ringsPerCap, 1, 512);
  const int rows = 2 * ringsPerCap + 2;
  const float totalHalf = halfStraight + r;
  MeshData m;
  m.vertices.reserve(static_cast<size_t>(rows) * (segments + 1));
  m.indices.reserve(static_cast<size_t>(12) * segments * ringsPerCap);
  AddRevolution(m, segments, rows, true, true, [&](int row) {
    // Rows 0..ringsPerCap: top hemisphere down to its equator; the rest: the bottom one from its equator.
    const bool top = row <= ringsPerCap;
    const int k = top ? row : row - 1;
    const float phi = glm::half_pi<float>() * k / ringsPerCap;
    const float sh = std::sin(phi), ch = std::cos(phi);
    const float y = r * ch + (top ? halfStraight : -halfStraight);
    const float v =
        totalHalf > 0.0f ? 0.5f + 0.5f * y / totalHalf : 1.0f - static_cast<float>(row) / (rows - 1);
    return Row{r * sh, y, sh, ch, v};
  });
  return m;
}

MeshData MakePlane(glm::vec2 size, int cellsX, int cellsZ) {
  const float w = SafeExtent(size.x), d = SafeExtent(size.y);
  cellsX = ClampCount(cellsX, 1, 4096);
  cellsZ = ClampCount(cellsZ, 1, 4096);
  MeshData m;
  m.vertices.reserve(static_cast<size_t>(cellsX + 1) * (cellsZ + 1));
  m.indices.reserve(static_cast<size_t>(6) * cellsX * cellsZ);
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      const glm::vec2 uv(static_cast<float>(x) / cellsX, static_cast<float>(z) / cellsZ);
      m.vertices.push_back({{(uv.x - 0.5f) * w, 0.0f, (uv.y - 0.5f) * d}, {0, 1, 0}, uv});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(cellsX + 1);
  for (int z = 0; z < cellsZ; ++z) {
    for (int x = 0; x < cellsX; ++x) {
      const uint32_t a = z * stride + x;
      // Seen from above (+Y), +Z then +X is counter-clockwise: a, a + stride, a + stride + 1, a + 1.
      AddQuad(m, a, a + stride, a + stride + 1, a + 1);
    }
  }
  return m;
}

MeshData MakeMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return MakeBox();
    case MeshKind::Sphere:
      return MakeSphere();
    case MeshKind::Cylinder:
      return MakeCylinder();
    case MeshKind::Capsule:
      return MakeCapsule();
    case MeshKind::Plane:
      return MakePlane();
  }
  return MakeBox();
}

}  // namespace vl
