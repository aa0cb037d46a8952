#pragma once
// Level data: which object template a level is, and the scene dressing applied when it has loaded.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"

namespace game {

// A piece of scene dressing: applied when its level has loaded, cleared when the next one has.
class ILevelExtensionData {
 public:
  virtual ~ILevelExtensionData() = default;
  virtual void Apply() = 0;
  virtual void Clear() = 0;
};

struct AdditionData {
  std::unique_ptr<ILevelExtensionData> ExtensionData;
};

class LevelDataBase {
 public:
  virtual ~LevelDataBase() = default;
  std::string Name;  // for logs and the report
  std::vector<AdditionData> AdditionsData;
};

class TemplateLevelData : public LevelDataBase {
 public:
  vl::TemplateRef TemplateReference;  // the level's object template, loaded asynchronously
};

// The sky: our renderer clears to a colour or a vertical gradient instead of a sky box material.
class Skybox : public ILevelExtensionData {
 public:
  std::string Material;  // the look's name, for logs
  bool Gradient = true;
  glm::vec4 Top{0.35f, 0.6f, 0.95f, 1};
  glm::vec4 Bottom{0.85f, 0.92f, 1, 1};
  void Apply() override;
  void Clear() override {}
};

class Fog : public ILevelExtensionData {
 public:
  bool IsEnable = false;
  glm::vec4 Color{0.8f, 0.85f, 0.9f, 1};
  float StartDistance = 30;  // metres
  float EndDistance = 150;
  void Apply() override;
  void Clear() override {}
};

class Background : public ILevelExtensionData {
 public:
  vl::TemplateRef Template;
  void Apply() override;
  void Clear() override;

 private:
  vl::Ref<vl::GameObject> instance_;
};

}  // namespace game
