/*
 * Turns a DataNode into a typed C++ value, choosing the reader at compile time from the field's
 * type. Containers and rotations call the traits of their parts, while plain records and
 * polymorphic ones go back to the TypeRegistry, which reads their fields. Bad data leaves through
 * Fail, which throws, so a target may be partly written when a read fails. References are not
 * resolved here but handed to the ReadContext with a pointer to the field, so the field must keep
 * its address until then. TypedFieldReader hides the type behind a void* interface.
 */
#pragma once
// How each kind of field value is read from data. Specialise FieldTraits<T> for a new value type
// (a static Read(const DataNode&, T&, ReadContext&) and a static Name()).
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/template_ref.h"

namespace vl {

class GameObject;
glm::quat QuatFromEuler(const glm::vec3& degrees);

// Parses "#RRGGBB" or "#RRGGBBAA" into a colour with components 0..1; false when malformed.
bool ParseHexColor(std::string_view text, glm::vec4& out);

template <class T, class Enable = void>
struct FieldTraits {
  // Records by value and enumerations, found in the registry by type.
  static void Read(const DataNode& node, T& value, ReadContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
      const EnumInfo* info = TypeRegistry::Get().FindEnum(typeid(T));
      if (!info) node.Fail("enumeration not registered");
      if (node.IsInteger()) {
        value = static_cast<T>(node.AsInt());
        return;
      }
      const std::string name = node.AsString();
      // Names must match exactly, including case; if two entries share a name, the first one wins.
      for (const auto& [n, v] : info->values)
        if (n == name) {
          value = static_cast<T>(v);
          return;
        }
      node.Fail("'" + name + "' is not a value of " + info->name);
    } else {
      // Reached by any type without a specialisation of its own, so a class used as a field must
      // be registered as a record.
      const RecordInfo* info = TypeRegistry::Get().FindByType(typeid(T));
      if (!info) node.Fail(std::string("record type not registered: ") + typeid(T).name());
      if (!node.IsObject()) node.Fail("expected an object for " + info->name);
      TypeRegistry::Get().ReadFields(*info, node, &value, ctx);
    }
  }
  static std::string Name() {
    if constexpr (std::is_enum_v<T>) {
      const EnumInfo* info = TypeRegistry::Get().FindEnum(typeid(T));
      return info ? info->name : "enum";
    } else {
      const RecordInfo* info = TypeRegistry::Get().FindByType(typeid(T));
      return info ? info->name : "record";
    }
  }
};

template <>
struct FieldTraits<bool> {
  static void Read(const DataNode& n, bool& v, ReadContext&) { v = n.AsBool(); }
  static std::string Name() { return "bool"; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const DataNode& n, T& v, ReadContext&) {
    const int64_t x = n.AsInt();
    // The upper bound is compared as unsigned because the maximum of uint64_t does not fit
    // int64_t; x > 0 keeps negative values out of that cast. For uint8_t, 300 fails as 300 > 255
    // and -1 fails as -1 < 0.
    if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
      n.Fail(std::to_string(x) + " is out of range");
    v = static_cast<T>(x);
  }
  static std::string Name() { return "integer"; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const DataNode& n, T& v, ReadContext&) {
    const double x = n.AsDouble();
    if (!std::isfinite(x)) n.Fail("expected a finite number");
    v = static_cast<T>(x);
  }
  static std::string Name() { return "number"; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const DataNode& n, std::string& v, ReadContext&) { v = n.AsString(); }
  static std::string Name() { return "string"; }
};

template <>
struct FieldTraits<TemplateRef> {
  // Null means no template and is stored as an empty path.
  static void Read(const DataNode& n, TemplateRef& v, ReadContext&) {
    v.path = n.IsNull() ? "" : n.AsString();
  }
  static std::string Name() { return "template"; }
};

// Vectors as arrays of numbers; four-component vectors (colours) also as "#RRGGBB(AA)".
template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const DataNode& n, V& v, ReadContext&) {
    // Decided at compile time, since ParseHexColor takes a vec4 and the call would not compile for
    // other sizes.
    if constexpr (N == 4) {
      if (n.IsString()) {
        if (!ParseHexColor(n.AsString(), v)) n.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
      }
    }
    // The array test is needed beside the size, because Size() also counts the members of an
    // object.
    if (!n.IsArray() || n.Size() != N) n.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      const double x = n.At(i).AsDouble();
      if (!std::isfinite(x)) n.At(i).Fail("expected a finite number");
      v[i] = static_cast<float>(x);
    }
  }
  static std::string Name() { return "vector" + std::to_string(N); }
};

// Rotations as euler angles in degrees [x, y, z].
template <>
struct FieldTraits<glm::quat> {
  // Read as a vec3 first, so a rotation gets the same length and number checks as any three-part
  // vector.
  static void Read(const DataNode& n, glm::quat& q, ReadContext& ctx) {
    glm::vec3 e;
    FieldTraits<glm::vec3>::Read(n, e, ctx);
    q = QuatFromEuler(e);
  }
  static std::string Name() { return "rotation"; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(const DataNode& n, std::vector<T>& v, ReadContext& ctx) {
    if (!n.IsArray()) n.Fail("expected an array");
    // Clearing first makes resize build every element afresh, so none keeps a value from an
    // earlier read.
    v.clear();
    v.resize(n.Size());  // sized once: deferred references keep pointers to the elements
    for (size_t i = 0; i < v.size(); ++i) FieldTraits<T>::Read(n.At(i), v[i], ctx);
  }
  static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
};

// A polymorphic record: {"type": "ClassName", ...fields}; null leaves it empty.
template <class T>
struct FieldTraits<std::unique_ptr<T>> {
  static void Read(const DataNode& n, std::unique_ptr<T>& v, ReadContext& ctx) {
    if (n.IsNull()) {
      v.reset();
      return;
    }
    // The type name is read before anything is created, so a missing or unknown type leaves v as
    // it was.
    const std::string type = n.Require("type").AsString();
    const TypeRegistry& reg = TypeRegistry::Get();
    const RecordInfo* info = reg.FindByName(type);
    if (!info || !info->create) n.Fail("unknown type '" + type + "'");
    void* object = info->create();
    // Upcast gives the address of the T part, which can differ from object when the class has
    // several bases. That is why v holds asT while destroy and ReadFields get object.
    void* asT = reg.Upcast(*info, object, typeid(T));
    if (!asT) {
      info->destroy(object);
      n.Fail("'" + type + "' cannot stand here");
    }
    // v takes ownership before the fields are read, so the object is freed if ReadFields throws.
    // It is deleted through T*, so T needs a virtual destructor when the class is derived from it.
    v.reset(static_cast<T*>(asT));
    reg.ReadFields(*info, n, object, ctx, {"type"});
  }
  static std::string Name() { return "polymorphic record"; }
};

// A reference to an object or component of the same instance, resolved after every object exists.
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const DataNode& n, Ref<T>& v, ReadContext& ctx) {
    v.Reset();
    if (n.IsNull()) return;
    Ref<T>* target = &v;
    // The callback returns false when an object was found but is not a T, and leaves the reference
    // empty. A null object is accepted and also gives an empty reference.
    ctx.DeferReference(n, std::is_same_v<T, GameObject>, typeid(T), [target](Object* o) {
      T* t = dynamic_cast<T*>(o);
      if (o && !t) return false;
      *target = Ref<T>(t);
      return true;
    });
  }
  static std::string Name() { return "reference"; }
};

// value must point to a live T, since the cast from void* cannot check it.
template <class T>
struct TypedFieldReader final : FieldReader {
  void Read(const DataNode& node, void* value, ReadContext& ctx) const override {
    FieldTraits<T>::Read(node, *static_cast<T*>(value), ctx);
  }
  std::string typeName() const override { return FieldTraits<T>::Name(); }
};

// One stateless reader per type, built on first use and kept until the program ends, so callers
// may hold on to the reference.
template <class T>
const FieldReader& ReaderFor() {
  static const TypedFieldReader<T> reader;
  return reader;
}

}  // namespace vl
