#pragma once
// An object template (a prefab, a level): the decoded tree of a template file, immutable once built, so one
// parse serves every instance and may be shared across threads. The file format is in template_format.md;
// Instantiate (instantiate.h) turns a template into objects of a scene; TemplateCache (template_cache.h)
// reads templates by asset path.
//
// Decoding checks the shape of the file, the component classes and the field names, and loads every
// template the file instances. Field values and references are checked when the template is instantiated.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/data_node.h"

namespace vl {

class Template;
struct RecordInfo;  // engine/core/registry.h

// Authored field values of one component, by field name, in file order.
using TemplateFields = std::vector<std::pair<std::string, DataNode>>;

// {"type": "ClassName", "id": "localId", "enabled": false, ...fields}
struct TemplateComponent {
  explicit TemplateComponent(DataNode n) : node(std::move(n)) {}
  DataNode node;
  const RecordInfo* record = nullptr;  // the component class
  std::string id;                      // the local id without '#', "" when none
  std::optional<bool> enabled;
  TemplateFields fields;
};

// Field values for one component of an instanced template: overrides["<objectPath>"]["<component>"].
struct TemplateOverride {
  explicit TemplateOverride(DataNode n) : node(std::move(n)) {}
  DataNode node;           // the selector's value, for errors
  std::string objectPath;  // below the instanced template's root, "Body/Wheel"; "" is the root
  std::string component;   // "ClassName" (the first such component in order) or "#localId"
  std::optional<bool> enabled;
  TemplateFields fields;
};

struct TemplateNode {
  explicit TemplateNode(DataNode n) : node(std::move(n)) {}
  DataNode node;
  std::string name;  // "" on an instance node that keeps the instanced root's name
  std::optional<std::string> tag;
  std::optional<int> layer;  // given as a number
  std::string layerName;     // given as a name; resolved with LayerNames when instantiated
  std::optional<bool> active;
  std::optional<glm::vec3> position;  // local
  std::optional<glm::vec3> rotation;  // local euler angles in degrees
  std::optional<glm::vec3> scale;     // local
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
  std::shared_ptr<const Template> instanceOf;  // set on {"template": ...} nodes
  std::vector<TemplateOverride> overrides;     // instance nodes only
};

class Template {
 public:
  // Gives the template at `path`, instanced by the node `where` (throws DataError, naming `where` when it
  // can). TemplateCache passes one that reads files and detects cycles.
  using NestedLoader =
      std::function<std::shared_ptr<const Template>(const std::string& path, const DataNode& where)>;

  static constexpr int kMaxDepth = 64;  // object nesting inside one file

  // Decodes a parsed file whose name is its asset path. Throws DataError naming the file and the path.
  static std::shared_ptr<const Template> Decode(const DataDocument& document, const NestedLoader& nested);
  static std::shared_ptr<const Template> Parse(std::string_view text, std::string path,
                                               const NestedLoader& nested);

  const std::string& path() const { return document_.file(); }  // the asset path
  const TemplateNode& root() const { return *root_; }
  const DataDocument& document() const { return document_; }

 private:
  Template(DataDocument document, std::unique_ptr<TemplateNode> root)
      : document_(std::move(document)), root_(std::move(root)) {}
  DataDocument document_;
  std::unique_ptr<TemplateNode> root_;
};

}  // namespace vl
