#pragma once
// RenderEnvironment: the authored look of a scene (sky, fog, ambient light). The first enabled one is used;
// without one the render system's own settings() apply.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace vl {

class RenderEnvironment final : public Component {
 public:
  // Authored; see RenderSettings for the meaning of each.
  SkyMode skyMode = SkyMode::Color;
  glm::vec3 skyColor{0.55f, 0.75f, 0.95f};
  glm::vec3 skyTop{0.35f, 0.6f, 0.95f};
  glm::vec3 skyBottom{0.85f, 0.92f, 1.0f};
  bool fogEnabled = false;
  glm::vec3 fogColor{0.8f, 0.85f, 0.9f};
  float fogStart = 30.0f;  // metres
  float fogEnd = 150.0f;   // metres
  glm::vec3 ambient{0.4f, 0.4f, 0.45f};

  RenderSettings settings() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vl
