/*
 * Turns a parsed template document into a tree of TemplateNode values, failing at the offending
 * data node when the shape, a class name or a field name is wrong. Template::Parse feeds
 * Template::Decode, which runs one Decoder over the whole file, starting at the root and recursing
 * through children. Field values stay as undecoded DataNode entries beside their names. Templates
 * named by a node are obtained through the caller's loader during the same pass, so a finished
 * tree already holds them.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/core/registry.h"

namespace vl {
namespace {

// Members of a component entry that are not fields of its class.
constexpr std::string_view kComponentKeys[] = {"type", "id", "enabled"};

bool IsReservedComponentKey(std::string_view key) {
  return std::find(std::begin(kComponentKeys), std::end(kComponentKeys), key) != std::end(kComponentKeys);
}

// The finite check runs on the double, before narrowing, and fails at the bad element rather than
// at the whole array.
glm::vec3 ReadVec3(const DataNode& node) {
  if (!node.IsArray() || node.Size() != 3) node.Fail("expected an array of 3 numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    const double x = node.At(i).AsDouble();
    if (!std::isfinite(x)) node.At(i).Fail("expected a finite number");
    v[i] = static_cast<float>(x);
  }
  return v;
}

// `node` serves only to place the error; the lookup uses `name`. Override selectors need this
// split, because there the class name is a member key and the node is its value.
const RecordInfo& ComponentClassNamed(const DataNode& node, const std::string& name) {
  const RecordInfo* record = TypeRegistry::Get().FindByName(name);
  if (!record) node.Fail("unknown component class '" + name + "'");
  if (!record->isComponent()) node.Fail("'" + name + "' is not a component class (or it is abstract)");
  return *record;
}

// Checks that the class has a field of this name, not that the value fits its type.
void CheckField(const DataNode& value, const RecordInfo& record, std::string_view name) {
  if (!TypeRegistry::Get().FindField(record, name))
    value.Fail("unknown field '" + std::string(name) + "' of " + record.name);
}

// Holds the state of one file's decoding. Use a new one for each file, since the ids it has seen
// are never cleared.
class Decoder {
 public:
  explicit Decoder(const Template::NestedLoader& nested) : nested_(nested) {}

  // The root has depth 0 and each level of children adds 1. Checking on entry stops the recursion
  // before a deeper node is read.
  void DecodeNode(const DataNode& node, TemplateNode& out, int depth) {
    if (!node.IsObject()) node.Fail("expected an object node");
    if (depth > Template::kMaxDepth)
      node.Fail("objects nested deeper than " + std::to_string(Template::kMaxDepth) + " levels");
    // Looked up before the loop so that "overrides" may come before "template" in the file.
    const std::optional<DataNode> instance = node.Member("template");
    node.ForEachMember([&](std::string_view key, const DataNode& value) {
      if (key == "name") {
        out.name = value.AsString();
      } else if (key == "tag") {
        out.tag = value.AsString();
      } else if (key == "layer") {
        // A number fills `layer` and a name fills `layerName`, never both. Only the number can be
        // range-checked here.
        if (value.IsInteger()) {
          const int64_t layer = value.AsInt();
          if (layer < 0 || layer > 31) value.Fail("a layer is 0..31, not " + std::to_string(layer));
          out.layer = static_cast<int>(layer);
        } else {
          if (!value.IsString()) value.Fail("expected a layer name or number");
          out.layerName = value.AsString();
          if (out.layerName.empty()) value.Fail("empty layer name");
        }
      } else if (key == "active") {
        out.active = value.AsBool();
      } else if (key == "position") {
        out.position = ReadVec3(value);
      } else if (key == "rotation") {
        out.rotation = ReadVec3(value);
      } else if (key == "scale") {
        out.scale = ReadVec3(value);
      } else if (key == "components") {
        DecodeComponents(value, out.components);
      } else if (key == "children") {
        if (!value.IsArray()) value.Fail("expected an array of object nodes");
        out.children.reserve(value.Size());
        for (size_t i = 0; i < value.Size(); ++i) {
          const DataNode child = value.At(i);
          out.children.emplace_back(child);
          // The reference to the new child stays valid during the recursion, which appends to that
          // child's own vectors and not to this one.
          DecodeNode(child, out.children.back(), depth + 1);
        }
      } else if (key == "template") {
        const std::string path = value.AsString();
        const std::string problem = AssetDatabase::CheckAssetPath(path);
        if (!problem.empty()) value.Fail(problem);
        // The loader may throw or return null; either way this node fails to decode. The nested
        // template's ids are not added to `ids_`, so both files may use the same id.
        out.instanceOf = nested_(path, value);
        if (!out.instanceOf) value.Fail("cannot load the template '" + path + "'");
      } else if (key == "overrides") {
        if (!instance) value.Fail("overrides belong to a node with \"template\"");
        // Decoded after the loop: the selectors are checked against the instanced template's classes.
      } else {
        value.Fail("unknown member '" + std::string(key) + "' of an object node");
      }
    });
    if (!instance && !node.Member("name")) node.Fail("missing member 'name'");
    if (auto overrides = node.Member("overrides")) DecodeOverrides(*overrides, out.overrides);
  }

 private:
  void DecodeComponents(const DataNode& list, std::vector<TemplateComponent>& out) {
    if (!list.IsArray()) list.Fail("expected an array of components");
    out.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
      const DataNode entry = list.At(i);
      if (!entry.IsObject()) entry.Fail("expected a component object {\"type\": \"ClassName\", ...}");
      TemplateComponent& c = out.emplace_back(entry);
      const DataNode type = entry.Require("type");
      c.record = &ComponentClassNamed(type, type.AsString());
      if (auto id = entry.Member("id")) {
        c.id = id->AsString();
        if (c.id.empty()) id->Fail("empty local id");
        // The set spans the whole file: "hub" on the root and again on a grandchild fails at the
        // second one.
        if (!ids_.insert(c.id).second) id->Fail("local id '" + c.id + "' is used twice in this file");
      }
      // Stays unset when absent, which keeps "not authored" distinct from false.
      if (auto enabled = entry.Member("enabled")) c.enabled = enabled->AsBool();
      entry.ForEachMember([&](std::string_view key, const DataNode& value) {
        if (IsReservedComponentKey(key)) return;
        CheckField(value, *c.record, key);
        c.fields.emplace_back(std::string(key), value);
      });
    }
  }

  // Flattens two levels of keys into one entry per component: {"Body/Wheel": {"#hub": {"enabled":
  // false}}} gives objectPath "Body/Wheel", component "#hub", enabled false and no fields. Whether
  // that object or component exists in the instanced template is not checked here.
  void DecodeOverrides(const DataNode& overrides, std::vector<TemplateOverride>& out) {
    if (!overrides.IsObject()) overrides.Fail("expected an object of object paths");
    overrides.ForEachMember([&](std::string_view path, const DataNode& selectors) {
      if (!selectors.IsObject())
        selectors.Fail("expected an object of components (\"ClassName\" or \"#id\")");
      selectors.ForEachMember([&](std::string_view selector, const DataNode& fields) {
        if (!fields.IsObject()) fields.Fail("expected an object of field values");
        // Also guarantees that selector[0] below exists.
        if (selector.empty() || selector == "#") fields.Fail("empty component selector");
        TemplateOverride& o = out.emplace_back(fields);
        o.objectPath = std::string(path);
        o.component = std::string(selector);
        // A class selector is checked now; an id's class is known only once the instance is built.
        const RecordInfo* record = selector[0] == '#' ? nullptr : &ComponentClassNamed(fields, o.component);
        fields.ForEachMember([&](std::string_view key, const DataNode& value) {
          if (key == "enabled") {
            o.enabled = value.AsBool();
            return;
          }
          // `record` is null for an id selector, so its field names are stored unchecked.
          if (record) CheckField(value, *record, key);
          o.fields.emplace_back(std::string(key), value);
        });
      });
    });
  }

  // A reference, so the loader must outlive the Decoder.
  const Template::NestedLoader& nested_;
  std::set<std::string> ids_;
};

}  // namespace

// If decoding throws, the unique_ptr frees the partial tree and no Template is created.
std::shared_ptr<const Template> Template::Decode(const DataDocument& document, const NestedLoader& nested) {
  const DataNode root = document.root();
  auto node = std::make_unique<TemplateNode>(root);
  Decoder decoder(nested);
  decoder.DecodeNode(root, *node, 0);
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<const Template>(new Template(document, std::move(node)));
}

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string path,
                                                const NestedLoader& nested) {
  return Decode(AssetDatabase::ParseDocument(text, path), nested);
}

}  // namespace vl
