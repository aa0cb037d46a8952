#pragma once
// MeshRenderer: draws a mesh at its object's world transform, with a material and a per-object colour.
//
// By default the mesh is the renderer's built-in shape of `mesh` and the material the built-in white material
// (transparent / lit as authored), so every piece of a kind lands in one instanced batch whatever its colour.
// SetMesh and SetMaterial replace them with the caller's own resources (the caller keeps ownership).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/handles.h"
#include "engine/render/mesh.h"

namespace vl {

class Renderer;

class MeshRenderer final : public Component {
 public:
  // Authored.
  MeshKind mesh = MeshKind::Box;
  glm::vec4 color{1.0f};  // RGBA tint, multiplies the material's colour
  bool transparent = false;
  bool lit = true;

  void SetMesh(MeshHandle mesh) { customMesh_ = mesh; }  // null: back to the built-in shape
  void SetMaterial(MaterialHandle material) { customMaterial_ = material; }  // null: back to built-in
  MeshHandle customMesh() const { return customMesh_; }
  MaterialHandle customMaterial() const { return customMaterial_; }
  // What is drawn with renderer this frame.
  MeshHandle ResolveMesh(Renderer& renderer) const;
  MaterialHandle ResolveMaterial(Renderer& renderer) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  MeshHandle customMesh_;
  MaterialHandle customMaterial_;
  int slot_ = -1;  // index in the render system's list while enabled
};

}  // namespace vl
