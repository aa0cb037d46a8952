#pragma once
// The type registry: class names to factories and authored fields, so data files (templates, levels,
// configuration assets) create components and records and set their fields by name. One declaration per
// class, next to it in its .cpp:
//
//   VL_REGISTER(PlayerController) {
//     vl::ComponentClass<PlayerController>("PlayerController")
//         .Base<ExtendedMono>()
//         .Field("movementSpeed", &PlayerController::movementSpeed)
//         .Field("shovel", &PlayerController::shovel);  // a Ref<PlayerShovel>, resolved at instantiation
//   }
//
// Field values are read by FieldTraits<T> (field_traits.h): numbers, strings, vectors, colours, enums by
// value name, lists, nested records, polymorphic records ({"type": "ClassName", ...}), references to objects
// and components of the same instance, and template references.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_node.h"
#include "engine/core/hooks.h"

namespace vl {

class Object;
class Component;

// What a field reader needs from whoever reads a file: reference resolution (the template instantiator).
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The field at `node` refers to an object of the instance being built; `assign` receives the target
  // (a GameObject when wantsGameObject, else a component) once all objects exist, and returns false when
  // it is of the wrong type. Contexts without objects (configuration assets) report an error.
  virtual void DeferReference(const DataNode& node, bool wantsGameObject, const std::type_info& type,
                              std::function<bool(Object*)> assign) = 0;
};

// A context for data that has no objects to refer to.
class NoReferenceContext final : public ReadContext {
 public:
  void DeferReference(const DataNode& node, bool, const std::type_info&,
                      std::function<bool(Object*)>) override {
    node.Fail("references to scene objects are not allowed here");
  }
};

struct FieldReader {
  virtual ~FieldReader() = default;
  virtual void Read(const DataNode& node, void* value, ReadContext& ctx) const = 0;
  virtual std::string typeName() const = 0;
};

struct FieldInfo {
  std::string name;
  const FieldReader* reader = nullptr;
  std::function<void*(void*)> access;  // object -> the member
};

struct RecordInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> base;
  std::vector<FieldInfo> fields;
  std::function<void*()> create;       // a new default-constructed instance (records)
  std::function<void(void*)> destroy;  // deletes what create made
  std::unordered_map<std::type_index, std::function<void*(void*)>> upcasts;  // to its base and interfaces
  std::function<std::unique_ptr<Component>()> createComponent;               // components only
  uint32_t hooks = 0;
  bool isComponent() const { return static_cast<bool>(createComponent); }
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;
  const std::string* NameOf(int64_t value) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();  // process-wide; filled at static initialisation

  void Add(RecordInfo info);
  void AddEnum(std::type_index type, EnumInfo info);
  const RecordInfo* FindByName(std::string_view name) const;
  const RecordInfo* FindByType(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  const FieldInfo* FindField(const RecordInfo& record, std::string_view name) const;  // own, then bases
  // The object as `target` (a base or an interface it implements), or nullptr when it is not one.
  void* Upcast(const RecordInfo& record, void* object, std::type_index target) const;
  bool DerivesFrom(const RecordInfo& record, std::type_index target) const;
  // Reads each member of an object node into the record's field of that name. Members listed in `skip`
  // belong to the caller; any other unknown member is an error naming the class and the member.
  void ReadFields(const RecordInfo& record, const DataNode& node, void* object, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip = {}) const;
  std::vector<std::string> ClassNames() const;

 private:
  std::unordered_map<std::string, size_t> byName_;
  std::unordered_map<std::type_index, size_t> byType_;
  std::vector<std::unique_ptr<RecordInfo>> records_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

template <class T>
const FieldReader& ReaderFor();

// Collects a class's description and enters it into the registry at the end of the statement.
template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::string name) {
    info_.name = std::move(name);
    info_.type = typeid(T);
  }
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder(RecordBuilder&& other) noexcept : info_(std::move(other.info_)) { other.moved_ = true; }
  ~RecordBuilder() {
    if (!moved_) TypeRegistry::Get().Add(std::move(info_));
  }

  // The registered base class whose fields this class inherits.
  template <class B>
  RecordBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = std::type_index(typeid(B));
    info_.upcasts[typeid(B)] = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }
  // An interface this class may stand for in a std::unique_ptr<I> field.
  template <class I>
  RecordBuilder& Implements() {
    static_assert(std::is_base_of_v<I, T>);
    info_.upcasts[typeid(I)] = [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); };
    return *this;
  }
  template <class M, class C>
  RecordBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.reader = &ReaderFor<M>();
    f.access = [member](void* object) -> void* {
      return &(static_cast<C*>(static_cast<T*>(object))->*member);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  RecordInfo& info() { return info_; }

 private:
  RecordInfo info_;
  bool moved_ = false;
};

template <class T>
RecordBuilder<T> Record(std::string name) {
  RecordBuilder<T> b(std::move(name));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    b.info().create = []() -> void* { return new T(); };
    b.info().destroy = [](void* p) { delete static_cast<T*>(p); };
  }
  return b;
}

template <class T>
RecordBuilder<T> ComponentClass(std::string name) {
  RecordBuilder<T> b(std::move(name));
  b.info().upcasts[typeid(Component)] = [](void* p) -> void* {
    return static_cast<Component*>(static_cast<T*>(p));
  };
  if constexpr (!std::is_abstract_v<T>) {
    b.info().createComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    b.info().hooks = HooksOf<T>();
  }
  return b;
}

// Enumerations read by value name ("Sand") or number.
template <class E>
void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = std::move(name);
  for (const auto& [n, v] : values) info.values.emplace_back(n, static_cast<int64_t>(v));
  TypeRegistry::Get().AddEnum(typeid(E), std::move(info));
}

// Creates a registered component by class name on an object (nullptr and a log line when unknown).
Component* AddComponentByName(class GameObject& object, std::string_view className);

}  // namespace vl

#define VL_REGISTER_CONCAT2(a, b) a##b
#define VL_REGISTER_CONCAT(a, b) VL_REGISTER_CONCAT2(a, b)
// Registers at static initialisation. Executables link the engine and game libraries whole, so every
// registration in them runs.
#define VL_REGISTER(Tag)                                                      \
  static void VL_REGISTER_CONCAT(VlRegister_, Tag)();                         \
  [[maybe_unused]] static const bool VL_REGISTER_CONCAT(vlRegistered_, Tag) = \
      (VL_REGISTER_CONCAT(VlRegister_, Tag)(), true);                         \
  static void VL_REGISTER_CONCAT(VlRegister_, Tag)()

#include "engine/core/field_traits.h"
