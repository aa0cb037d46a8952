#pragma once
// SkyboxHandler: puts a sky on the scene from parameters. Our renderer has no sky box material: a sky
// "material" is the look the renderer clears the screen to (one colour, or a gradient from the top of the
// screen to the bottom), and installing one copies it into the scene's render settings.
//
// Init(parameters) does nothing when they are disabled; with a named material it installs a copy of it and
// keeps that copy as the sky material; without one it keeps the sky the scene already has. The colour list
// and the fog are data for the look's designer; nothing reads them here.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace game {

struct SkyMaterial {
  std::string name;  // empty: no material
  bool gradient = true;
  glm::vec4 top{0.35f, 0.6f, 0.95f, 1.0f};
  glm::vec4 bottom{0.85f, 0.92f, 1.0f, 1.0f};
};

struct SkyColorParameters {
  std::string name;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  float distance = 0.0f;  // metres
};

struct SkyParameters {
  bool enabled = true;
  SkyMaterial material;
  std::vector<SkyColorParameters> colors;
};

struct FogParameters {
  bool enabled = false;
  glm::vec4 color{0.8f, 0.85f, 0.9f, 1.0f};
  float startDistance = 30.0f;  // metres
  float endDistance = 150.0f;
};

class SkyboxHandler : public vl::Component {
 public:
  SkyParameters sky;  // applied when the handler starts
  FogParameters fog;

  void Start() override { Init(sky); }
  void Init(const SkyParameters& parameters);
  const vl::SkySettings& material() const { return material_; }  // the sky installed or kept

 private:
  vl::SkySettings* skybox_ = nullptr;  // the scene's sky, found at the first Init
  vl::SkySettings material_;
};

}  // namespace game
