/*
 * Applies a level's dressing to the active scene: sky and fog are written into the render system's
 * settings, while a background is instantiated as an object. Without an engine, an active scene
 * or, for sky and fog, a render system, Apply does nothing. Sky and fog have no undo, so their
 * settings stay until something overwrites them; the background keeps a reference to its object
 * for Clear to destroy.
 */
#include "game/flow/level_data.h"

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/render_system.h"
#include "game/flow/levels_config.h"

namespace game {
namespace {
vl::Scene* ActiveScene() {
  vl::Engine* engine = vl::Engine::Instance();
  return engine ? engine->activeScene() : nullptr;
}
vl::RenderSettings* ActiveRenderSettings() {
  vl::Scene* scene = ActiveScene();
  vl::RenderSystem* render = scene ? scene->GetSystem<vl::RenderSystem>() : nullptr;
  return render ? &render->settings() : nullptr;
}
}  // namespace

void Skybox::Apply() {
  vl::RenderSettings* s = ActiveRenderSettings();
  if (!s) return;
  s->sky.mode = Gradient ? vl::SkyMode::Gradient : vl::SkyMode::Color;
  s->sky.top = glm::vec3(Top);
  s->sky.bottom = glm::vec3(Bottom);
  // The plain colour is Top as well, so Bottom matters only when Gradient is set.
  s->sky.color = glm::vec3(Top);
}

void Fog::Apply() {
  vl::RenderSettings* s = ActiveRenderSettings();
  if (!s) return;
  s->fog.enabled = IsEnable;
  s->fog.color = glm::vec3(Color);
  s->fog.start = StartDistance;
  s->fog.end = EndDistance;
}

void Background::Apply() {
  vl::Scene* scene = ActiveScene();
  // An empty template is allowed and means no background object; Clear then finds nothing to
  // destroy.
  if (!scene || Template.empty()) return;
  instance_ = vl::Instantiate(Template, *scene);
}

void Background::Clear() {
  // Destroyed through the object's own scene, since the active one may have changed after Apply.
  // The reference is reset next, so a second Clear does nothing.
  if (instance_) instance_->scene().Destroy(*instance_);
  instance_.Reset();
}

VL_REGISTER(LevelData) {
  vl::Record<ILevelExtensionData>("ILevelExtensionData");
  vl::Record<AdditionData>("AdditionData").Field("ExtensionData", &AdditionData::ExtensionData);
  vl::Record<LevelDataBase>("LevelDataBase")
      .Field("Name", &LevelDataBase::Name)
      .Field("AdditionsData", &LevelDataBase::AdditionsData);
  vl::Record<TemplateLevelData>("TemplateLevelData")
      .Base<LevelDataBase>()
      .Field("TemplateReference", &TemplateLevelData::TemplateReference);
  vl::Record<Skybox>("Skybox")
      .Implements<ILevelExtensionData>()
      .Field("Material", &Skybox::Material)
      .Field("Gradient", &Skybox::Gradient)
      .Field("Top", &Skybox::Top)
      .Field("Bottom", &Skybox::Bottom);
  vl::Record<Fog>("Fog")
      .Implements<ILevelExtensionData>()
      .Field("IsEnable", &Fog::IsEnable)
      .Field("Color", &Fog::Color)
      .Field("StartDistance", &Fog::StartDistance)
      .Field("EndDistance", &Fog::EndDistance);
  vl::Record<Background>("Background")
      .Implements<ILevelExtensionData>()
      .Field("Template", &Background::Template);
  vl::Record<LevelsConfig>("LevelsConfig")
      .Base<ObjectConfig>()
      .Field("Tutorial", &LevelsConfig::Tutorial)
      .Field("Main", &LevelsConfig::Main);
}

}  // namespace game
