#pragma once
// Mesh data built on the CPU: procedural shapes with normals and UVs, handed to Renderer::CreateMesh.
//
// Conventions: sizes in world units (metres); shapes are centred on their local origin; +Y is up. Every
// triangle is wound so that cross(b - a, c - a) points out of the shape, the same way as its vertex normals.
// Degenerate sizes (zero, negative, NaN) give a mesh of the usual topology collapsed to zero extent on that
// axis: positions stay finite and normals stay unit length, so nothing downstream sees a NaN.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace vl {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit length
  glm::vec2 uv;      // in [0, 1]
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangle list
};

// The procedural shapes, also the authored `mesh kind` of a MeshRenderer.
enum class MeshKind { Box, Sphere, Cylinder, Capsule, Plane };

// Axis-aligned box of the given full size, 24 vertices (4 per face, flat normals), 36 indices.
MeshData MakeBox(glm::vec3 size = glm::vec3(1.0f));

// UV sphere. segments around Y (clamped to 3..1024), rings from pole to pole (clamped to 2..1024):
// (rings + 1) * (segments + 1) vertices, 6 * segments * (rings - 1) indices (no degenerate pole triangles).
MeshData MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);

// Cylinder along Y, of the given full height, with both caps: 4 * (segments + 1) + 2 vertices,
// 12 * segments indices. segments clamped to 3..1024.
MeshData MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);

// Capsule along Y. height is the full height including both hemispheres (at least 2 * radius: a shorter value
// gives a sphere). ringsPerCap (clamped to 1..512) rows of latitude per hemisphere:
// (2 * ringsPerCap + 2) * (segments + 1) vertices, 12 * segments * ringsPerCap indices.
MeshData MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int ringsPerCap = 8);

// Flat plane in XZ facing +Y, subdivided into cellsX * cellsZ quads (each clamped to 1..4096):
// (cellsX + 1) * (cellsZ + 1) vertices, 6 * cellsX * cellsZ indices. u runs along +X and v along +Z, from 0
// at -size/2 to 1 at +size/2 (PaintableSurface maps world points to texels the same way).
MeshData MakePlane(glm::vec2 size = glm::vec2(1.0f), int cellsX = 1, int cellsZ = 1);

// The shape of kind at its default proportions (unit box, sphere of diameter 1, ...).
MeshData MakeMesh(MeshKind kind);

}  // namespace vl
