#pragma once
// Light: the scene's directional light, shining along its object's +Z. The first enabled one counts.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace vl {

class Light final : public Component {
 public:
  // Authored.
  glm::vec3 color{1.0f};   // linear RGB, 0..1
  float intensity = 1.0f;  // multiplies color

  DirectionalLight directional() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vl
