/*
 * Copies a described sky into the scene's render settings, or adopts the sky already there, and
 * registers the parameter types with their data fields. The handler runs Init from its start with
 * its own parameters, and code may call it again with others.
 */
#include "game/flow/skybox_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/render_system.h"

namespace game {

void SkyboxHandler::Init(const SkyParameters& parameters) {
  if (!parameters.enabled) return;
  // Looked up once and reused by later calls, so the settings object must keep its address while
  // this handler uses it.
  if (!skybox_) skybox_ = &vl::RenderSystem::Ensure(scene()).settings().sky;
  // Only the name decides this: colours set on an unnamed material are ignored. After an earlier
  // named Init, the sky kept here is the one that call installed.
  if (parameters.material.name.empty()) {
    material_ = *skybox_;
    return;
  }
  const SkyMaterial& m = parameters.material;
  material_.mode = m.gradient ? vl::SkyMode::Gradient : vl::SkyMode::Color;
  material_.top = glm::vec3(m.top);
  material_.bottom = glm::vec3(m.bottom);
  // The single colour comes from top, so with gradient false the default material clears to (0.35,
  // 0.6, 0.95) and bottom has no part in it.
  material_.color = glm::vec3(m.top);
  *skybox_ = material_;  // a copy: later changes to the parameters leave the installed sky alone
}

VL_REGISTER(SkyboxHandler) {
  vl::Record<SkyMaterial>("SkyMaterial")
      .Field("name", &SkyMaterial::name)
      .Field("gradient", &SkyMaterial::gradient)
      .Field("top", &SkyMaterial::top)
      .Field("bottom", &SkyMaterial::bottom);
  vl::Record<SkyColorParameters>("SkyColorParameters")
      .Field("name", &SkyColorParameters::name)
      .Field("startColor", &SkyColorParameters::startColor)
      .Field("endColor", &SkyColorParameters::endColor)
      .Field("distance", &SkyColorParameters::distance);
  vl::Record<SkyParameters>("SkyParameters")
      .Field("enabled", &SkyParameters::enabled)
      .Field("material", &SkyParameters::material)
      .Field("colors", &SkyParameters::colors);
  vl::Record<FogParameters>("FogParameters")
      .Field("enabled", &FogParameters::enabled)
      .Field("color", &FogParameters::color)
      .Field("startDistance", &FogParameters::startDistance)
      .Field("endDistance", &FogParameters::endDistance);
  vl::ComponentClass<SkyboxHandler>("SkyboxHandler")
      .Field("sky", &SkyboxHandler::sky)
      .Field("fog", &SkyboxHandler::fog);
}

}  // namespace game
