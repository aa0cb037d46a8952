#include "engine/assets/instantiate.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/assets/layer_names.h"
#include "engine/assets/template_cache.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace vl {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// A few templates instancing each other many times over multiply quickly; far beyond any real level.
constexpr size_t kMaxObjects = 200000;

ComponentCheck& CheckHook() {
  static ComponentCheck check;
  return check;
}

std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::string TypeNameOf(const std::type_info& type, bool gameObject) {
  if (gameObject) return "GameObject";
  if (const RecordInfo* record = TypeRegistry::Get().FindByType(type)) return record->name;
  return Demangle(type);
}

// Construction happens in two phases. The plan holds every object and component of the instance, made and
// filled outside the scene: components are created unattached, their fields read and their references
// resolved, and anything wrong throws DataError with nothing yet in the scene. Committing the plan (which
// cannot fail) creates the game objects, attaches the components and assigns object references, all inside
// one construction scope.
//
// A field is read once, from its last authored value (an override replaces the template's value whole):
// reading it twice would leave deferred references pointing into list elements or polymorphic records that
// the second read freed.
class Builder final : public ReadContext {
 public:
  explicit Builder(const LayerNames& layers) : layers_(layers) {}

  void Plan(const Template& tmpl) {
    scopes_.push_back({kNone, &tmpl, {}});
    scopes_[0].root = BuildNode(tmpl.root(), kNone, 0, 0);
    ReadFields();
    ResolveReferences();
  }

  GameObject* Commit(Scene& scene, Transform* parent, const std::optional<glm::vec3>& position,
                     const std::optional<glm::quat>& rotation) {
    scene.BeginConstruction();
    // Parents come before their children in the plan, so each parent exists when its children are made.
    for (PlannedObject& o : objects_) {
      Transform* under = o.parent == kNone ? parent : &objects_[o.parent].created->transform();
      GameObject& go = scene.CreateGameObject(std::move(o.name), under);
      go.SetTag(std::move(o.tag));
      go.SetLayer(o.layer);
      go.transform().SetLocalPositionAndRotation(o.position, o.rotation);
      go.transform().SetLocalScale(o.scale);
      if (!o.active) go.SetActive(false);
      o.created = &go;
      for (size_t c : o.components)
        go.AddComponent(std::move(components_[c].component), components_[c].record->hooks);
    }
    for (const ObjectReference& r : objectReferences_) r.assign(objects_[r.object].created);
    GameObject* root = objects_.front().created;
    if (position && rotation)
      root->transform().SetPositionAndRotation(*position, *rotation);
    else if (position)
      root->transform().SetPosition(*position);
    else if (rotation)
      root->transform().SetRotation(*rotation);
    scene.EndConstruction();
    return root;
  }

  void DeferReference(const DataNode& node, bool wantsGameObject, const std::type_info& type,
                      std::function<bool(Object*)> assign) override {
    references_.push_back({node, wantsGameObject, &type, std::move(assign), readingScope_});
  }

 private:
  struct Write {
    const FieldInfo* field;
    DataNode value;
    size_t scope;  // the template whose file holds the value: its references are relative to that root
  };
  struct PlannedComponent {
    const RecordInfo* record;
    std::unique_ptr<Component> component;
    std::vector<Write> writes;
    DataNode node;  // where the component was declared
  };
  // A component's authored values for the check: each field's own node, else the component's.
  class Place final : public AuthoredPlace {
   public:
    explicit Place(const PlannedComponent& c) : c_(c) {}
    void Locate(std::string_view field, std::string& file, std::string& path) const override {
      // A nested field ("Levels.DefaultValue", "_steps[2].TargetProgress") is found through its top-level
      // field's value.
      const std::string_view top = field.substr(0, field.find_first_of(".["));
      for (const Write& w : c_.writes)
        if (w.field->name == top) {
          file = w.value.file();
          path = w.value.path() + std::string(field.substr(top.size()));
          return;
        }
      file = c_.node.file();
      path = c_.node.path() + "." + std::string(field);
    }

   private:
    const PlannedComponent& c_;
  };
  struct PlannedObject {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    size_t parent = kNone;
    std::vector<size_t> children;
    std::vector<size_t> components;
    GameObject* created = nullptr;
  };
  // One template instance inside the whole: its root and its local ids.
  struct Scope {
    size_t root;
    const Template* tmpl;
    std::unordered_map<std::string, size_t> ids;  // local id -> component
  };
  struct Reference {
    DataNode node;
    bool wantsGameObject;
    const std::type_info* type;
    std::function<bool(Object*)> assign;
    size_t scope;
  };
  struct ObjectReference {
    size_t object;
    std::function<bool(Object*)> assign;
  };

  size_t BuildNode(const TemplateNode& node, size_t parent, size_t scope, int depth) {
    size_t index;
    if (node.instanceOf) {
      // Bounded by the template cache's nesting limit; this guards templates decoded by other means.
      if (depth > 32) node.node.Fail("templates instanced more than 32 levels deep");
      const size_t inner = scopes_.size();
      scopes_.push_back({kNone, node.instanceOf.get(), {}});
      index = BuildNode(node.instanceOf->root(), parent, inner, depth + 1);
      scopes_[inner].root = index;
      ApplyProperties(node, objects_[index]);
      for (const TemplateOverride& o : node.overrides) ApplyOverride(o, inner, scope);
    } else {
      if (objects_.size() >= kMaxObjects)
        node.node.Fail("the instance would have more than " + std::to_string(kMaxObjects) + " objects");
      index = objects_.size();
      objects_.emplace_back();
      objects_[index].parent = parent;
      if (parent != kNone) objects_[parent].children.push_back(index);
      ApplyProperties(node, objects_[index]);
    }
    for (const TemplateComponent& c : node.components) AddComponent(c, index, scope);
    for (const TemplateNode& child : node.children) BuildNode(child, index, scope, depth);
    return index;
  }

  void ApplyProperties(const TemplateNode& node, PlannedObject& o) {
    if (!node.instanceOf || !node.name.empty()) o.name = node.name;
    if (node.tag) o.tag = *node.tag;
    if (node.layer) o.layer = *node.layer;
    if (!node.layerName.empty()) {
      const int layer = layers_.Index(node.layerName);
      if (layer < 0) node.node.Require("layer").Fail("unknown layer '" + node.layerName + "'");
      o.layer = layer;
    }
    if (node.active) o.active = *node.active;
    if (node.position) o.position = *node.position;
    if (node.rotation) o.rotation = QuatFromEuler(*node.rotation);
    if (node.scale) o.scale = *node.scale;
  }

  void AddComponent(const TemplateComponent& c, size_t object, size_t scope) {
    const size_t index = components_.size();
    components_.push_back({c.record, c.record->createComponent(), {}, c.node});
    objects_[object].components.push_back(index);
    if (c.enabled) components_[index].component->SetEnabled(*c.enabled);  // unattached: only the flag
    if (!c.id.empty() && !scopes_[scope].ids.emplace(c.id, index).second)
      c.node.Require("id").Fail("local id '" + c.id + "' is used twice in this template");
    for (const auto& [name, value] : c.fields) SetField(index, name, value, scope);
  }

  void ApplyOverride(const TemplateOverride& o, size_t target, size_t writer) {
    const Scope& s = scopes_[target];
    const size_t object = FindObject(s.root, o.objectPath);
    if (object == kNone) o.node.Fail("no object '" + o.objectPath + "' in " + s.tmpl->path());
    size_t component = kNone;
    if (o.component[0] == '#') {
      auto it = s.ids.find(o.component.substr(1));
      if (it == s.ids.end()) o.node.Fail("no component '" + o.component + "' in " + s.tmpl->path());
      component = it->second;
      const auto& list = objects_[object].components;
      if (!o.objectPath.empty() && std::find(list.begin(), list.end(), component) == list.end())
        o.node.Fail("component '" + o.component + "' is not on '" + o.objectPath + "'");
    } else {
      component = FindComponentOfClass(object, o.component);
      if (component == kNone)
        o.node.Fail("'" + o.objectPath + "' in " + s.tmpl->path() + " has no " + o.component + " component");
    }
    if (o.enabled) components_[component].component->SetEnabled(*o.enabled);
    for (const auto& [name, value] : o.fields) SetField(component, name, value, writer);
  }

  void SetField(size_t component, const std::string& name, const DataNode& value, size_t scope) {
    PlannedComponent& c = components_[component];
    const FieldInfo* field = TypeRegistry::Get().FindField(*c.record, name);
    if (!field) value.Fail("unknown field '" + name + "' of " + c.record->name);
    for (Write& w : c.writes)
      if (w.field == field) {
        w = {field, value, scope};
        return;
      }
    c.writes.push_back({field, value, scope});
  }

  void ReadFields() {
    const TypeRegistry& registry = TypeRegistry::Get();
    for (PlannedComponent& c : components_) {
      // The registered create function made exactly this class: the most derived object is its start.
      void* object = dynamic_cast<void*>(c.component.get());
      for (const Write& w : c.writes) {
        // A field of a base class lives in the base subobject: reach it through the base chain's casts.
        void* holder = object;
        for (const RecordInfo* r = c.record; r && r->base;) {
          if (std::any_of(r->fields.begin(), r->fields.end(),
                          [&](const FieldInfo& f) { return &f == w.field; }))
            break;
          holder = r->upcasts.at(*r->base)(holder);
          r = registry.FindByType(*r->base);
        }
        readingScope_ = w.scope;
        w.field->reader->Read(w.value, w.field->access(holder), *this);
      }
      if (const ComponentCheck& check = CheckHook()) check(*c.component, Place(c));
    }
  }

  void ResolveReferences() {
    for (Reference& r : references_) {
      if (!r.node.IsString())
        r.node.Fail("expected a reference: an object path, \"path:ClassName\", \"#id\" or null");
      const std::string text = r.node.AsString();
      if (text.empty()) continue;  // none
      const Scope& s = scopes_[r.scope];
      const std::string expected = TypeNameOf(*r.type, r.wantsGameObject);
      if (text[0] == '#') {
        if (r.wantsGameObject) r.node.Fail("'" + text + "' names a component; this field holds a GameObject");
        auto it = s.ids.find(text.substr(1));
        if (it == s.ids.end()) r.node.Fail("no component '" + text + "' in " + s.tmpl->path());
        if (!r.assign(components_[it->second].component.get()))
          r.node.Fail("'" + text + "' is a " + components_[it->second].record->name + ", not a " + expected);
        continue;
      }
      std::string path = text, className;
      if (const size_t colon = text.rfind(':');
          colon != std::string::npos && text.find('/', colon) == std::string::npos) {
        path = text.substr(0, colon);
        className = text.substr(colon + 1);
      }
      const size_t object = FindObject(s.root, path);
      if (object == kNone) r.node.Fail("no object '" + path + "' in " + s.tmpl->path());
      if (!className.empty()) {
        if (r.wantsGameObject) r.node.Fail("'" + text + "' names a component; this field holds a GameObject");
        if (!TypeRegistry::Get().FindByName(className))
          r.node.Fail("unknown component class '" + className + "'");
        const size_t component = FindComponentOfClass(object, className);
        if (component == kNone) r.node.Fail("'" + path + "' has no " + className + " component");
        if (!r.assign(components_[component].component.get()))
          r.node.Fail("'" + text + "' is a " + components_[component].record->name + ", not a " + expected);
      } else if (r.wantsGameObject) {
        objectReferences_.push_back({object, std::move(r.assign)});
      } else {
        bool found = false;
        for (size_t c : objects_[object].components)
          if ((found = r.assign(components_[c].component.get()))) break;
        if (!found) r.node.Fail("'" + path + "' has no component of type " + expected);
      }
    }
  }

  // "" and "." are the root; otherwise child names separated by '/', the first match at each step.
  size_t FindObject(size_t root, std::string_view path) const {
    if (path.empty() || path == ".") return root;
    size_t current = root;
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      size_t next = kNone;
      for (size_t child : objects_[current].children)
        if (objects_[child].name == part) {
          next = child;
          break;
        }
      if (next == kNone) return kNone;
      current = next;
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
  }

  // The first component of the object, in order, that is of the named class or derives from it.
  size_t FindComponentOfClass(size_t object, const std::string& className) const {
    const RecordInfo* wanted = TypeRegistry::Get().FindByName(className);
    if (!wanted) return kNone;
    for (size_t c : objects_[object].components)
      if (TypeRegistry::Get().DerivesFrom(*components_[c].record, wanted->type)) return c;
    return kNone;
  }

  const LayerNames& layers_;
  std::vector<PlannedObject> objects_;  // pre-order: every parent before its children
  std::vector<PlannedComponent> components_;
  std::vector<Scope> scopes_;
  std::vector<Reference> references_;
  std::vector<ObjectReference> objectReferences_;
  size_t readingScope_ = 0;
};

void LogFailure(const std::string& path, const std::string& error) {
  // The error names the file of the bad value; say which instance it spoiled when that is another file.
  if (error.rfind(path + ":", 0) == 0)
    LogError(error);
  else
    LogError("cannot instantiate " + path + ": " + error);
}

}  // namespace

void SetComponentCheck(ComponentCheck check) { CheckHook() = std::move(check); }

GameObject* TryInstantiate(const Template& tmpl, Scene& scene, const InstantiateOptions& options,
                           std::string& error) {
  Builder builder(options.layers ? *options.layers : LayerNames::Global());
  try {
    builder.Plan(tmpl);
  } catch (const DataError& e) {
    error = e.what();
    return nullptr;
  }
  return builder.Commit(scene, options.parent, options.position, options.rotation);
}

GameObject* Instantiate(const Template& tmpl, Scene& scene, Transform* parent,
                        std::optional<glm::vec3> position, std::optional<glm::quat> rotation) {
  std::string error;
  GameObject* root = TryInstantiate(tmpl, scene, {parent, position, rotation, nullptr}, error);
  if (!root) LogFailure(tmpl.path(), error);
  return root;
}

GameObject* Instantiate(const TemplateRef& ref, TemplateCache& cache, Scene& scene, Transform* parent) {
  std::shared_ptr<const Template> tmpl;
  try {
    tmpl = cache.Load(ref.path);
  } catch (const DataError& e) {
    LogFailure(ref.path, e.what());
    return nullptr;
  }
  return Instantiate(*tmpl, scene, parent);
}

GameObject* Instantiate(const TemplateRef& ref, Scene& scene, Transform* parent,
                        std::optional<glm::vec3> position, std::optional<glm::quat> rotation) {
  std::shared_ptr<const Template> tmpl;
  try {
    tmpl = TemplateCache::Global().Load(ref.path);
  } catch (const DataError& e) {
    LogFailure(ref.path, e.what());
    return nullptr;
  }
  return Instantiate(*tmpl, scene, parent, position, rotation);
}

}  // namespace vl
