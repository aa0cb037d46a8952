#pragma once
// A scene's look: how the sky is cleared, the fog, the ambient light, and the one directional light.
#include <glm/glm.hpp>

namespace vl {

enum class SkyMode { Color, Gradient };

struct SkySettings {
  SkyMode mode = SkyMode::Color;
  glm::vec3 color{0.55f, 0.75f, 0.95f};  // SkyMode::Color
  glm::vec3 top{0.35f, 0.6f, 0.95f};     // SkyMode::Gradient: at the top of the screen
  glm::vec3 bottom{0.85f, 0.92f, 1.0f};  // ... and at the bottom, blended linearly in between
};

// Linear fog on the distance from the camera: none before start, full fog colour from end on.
struct FogSettings {
  bool enabled = false;
  glm::vec3 color{0.8f, 0.85f, 0.9f};
  float start = 30.0f;  // metres
  float end = 150.0f;   // metres; at or below start the fog is a hard step at start
};

struct DirectionalLight {
  glm::vec3 direction{-0.3f, -1.0f, 0.45f};  // the way the light travels (need not be unit length)
  glm::vec3 color{1.0f};
  float intensity = 1.0f;  // multiplies color; 0 leaves only the ambient light
};

struct RenderSettings {
  SkySettings sky;
  FogSettings fog;
  glm::vec3 ambient{0.4f, 0.4f, 0.45f};  // added to the diffuse light of every lit material
};

}  // namespace vl
