#pragma once
// SimpleMeshRendererView: the look of a stored unit (or any small prop): one renderer whose colour it sets.
// The renderer is the authored one, else the first MeshRenderer on the object or below it, taken at creation.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class MeshRenderer;
}

namespace game {

class SimpleMeshRendererView : public vl::Component {
 public:
  vl::Ref<vl::MeshRenderer> _renderer;

  void SetColor(const glm::vec4& color);
  glm::vec4 GetColor() const;  // white without a renderer
  vl::MeshRenderer* renderer() const { return _renderer.Get(); }

  void Awake() override;
};

}  // namespace game
