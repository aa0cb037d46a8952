#pragma once
// Template instantiation: builds the objects of a template, with their components, authored field values
// and references, inside one construction scope of the scene, so Awake and OnEnable run only after every
// field and reference of the whole instance is set.
//
// All the checking (field types, overrides, references) happens before the scene is touched: an instance
// that fails leaves nothing behind, and its error is logged once.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template_ref.h"

namespace vl {

class LayerNames;
class TemplateCache;

// The instance's root object, placed under `parent` (nullptr: a root of the scene) with the template's
// local pose; `position` and `rotation`, when given, set the root's world pose instead. Returns nullptr,
// with one error line in the log, when the template cannot be instantiated.
GameObject* Instantiate(const Template& tmpl, Scene& scene, Transform* parent = nullptr,
                        std::optional<glm::vec3> position = std::nullopt,
                        std::optional<glm::quat> rotation = std::nullopt);

// The same by asset path, through the cache (TemplateCache::Global() by default); a template that does
// not load is logged and gives nullptr.
GameObject* Instantiate(const TemplateRef& ref, Scene& scene, Transform* parent = nullptr,
                        std::optional<glm::vec3> position = std::nullopt,
                        std::optional<glm::quat> rotation = std::nullopt);
GameObject* Instantiate(const TemplateRef& ref, TemplateCache& cache, Scene& scene,
                        Transform* parent = nullptr);

// Instantiate without logging: on failure returns nullptr and puts "file: path: problem" in `error`.
// Layer names come from `layers` (LayerNames::Global() by default).
struct InstantiateOptions {
  Transform* parent = nullptr;
  std::optional<glm::vec3> position{};  // world
  std::optional<glm::quat> rotation{};  // world
  const LayerNames* layers = nullptr;
};
GameObject* TryInstantiate(const Template& tmpl, Scene& scene, const InstantiateOptions& options,
                           std::string& error);

// Where the values of a component being built came from, for a check that names what it corrects.
class AuthoredPlace {
 public:
  virtual ~AuthoredPlace() = default;
  // The file and the data path of the value authored for `field` (the last one, when an override replaced
  // it); for a field left at its default, the file that declared the component and its path plus the field.
  virtual void Locate(std::string_view field, std::string& file, std::string& path) const = 0;
};

// Runs on every component of an instance once its fields are read, before anything is in the scene: it may
// correct values that cannot work, and refuse the instance by throwing DataError (the instance then fails
// as with any bad data). Process-wide, main thread; an empty function removes it.
using ComponentCheck = std::function<void(Component& component, const AuthoredPlace& place)>;
void SetComponentCheck(ComponentCheck check);

}  // namespace vl
