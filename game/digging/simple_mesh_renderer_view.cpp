/*
 * Sets and reads the colour of one mesh renderer, which Awake looks up when none was authored.
 */
#include "game/digging/simple_mesh_renderer_view.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

void SimpleMeshRendererView::Awake() {
  if (!_renderer) _renderer = gameObject().GetComponentInChildren<vl::MeshRenderer>(true);
}

void SimpleMeshRendererView::SetColor(const glm::vec4& color) {
  // Without a renderer the colour is dropped, not kept for later, and GetColor goes on answering
  // white.
  if (vl::MeshRenderer* r = _renderer.Get()) r->color = color;
}

glm::vec4 SimpleMeshRendererView::GetColor() const {
  const vl::MeshRenderer* r = _renderer.Get();
  return r ? r->color : glm::vec4(1.0f);
}

VL_REGISTER(SimpleMeshRendererView) {
  vl::ComponentClass<SimpleMeshRendererView>("SimpleMeshRendererView")
      .Field("_renderer", &SimpleMeshRendererView::_renderer);
}

}  // namespace game
