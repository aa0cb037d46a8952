#pragma once
// The object graph that the binary formatter format (MS-NRBF) carries, as far as the game uses it:
// string-keyed dictionaries of objects, lists of user classes, user classes and structs of booleans, 32-bit
// ints, floats and strings. What another writer may put in an object slot besides (a primitive of another
// kind, a one-dimensional array) is kept as it was read, so that writing the graph back loses nothing. The
// codec knows the layout of the .NET library types (Dictionary<string, object>, List<T>, KeyValuePair, the
// string comparer); the user classes are described by a Schema handed in by the caller, and only the classes
// it lists are read from a file.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vl::nrbf {

struct ClassShape;

// The declared type of a field of a user class.
enum class FieldKind : std::uint8_t {
  Bool,        // System.Boolean, written raw
  Int32,       // System.Int32, written raw
  Float,       // System.Single, written raw
  String,      // System.String: a string object or null
  Object,      // System.Object: anything, boxed primitives included
  Class,       // a user class or struct named by `shape`
  List,        // List<T> of the user class named by `shape`
  Dictionary,  // Dictionary<string, object>
};

struct FieldType {
  FieldKind kind = FieldKind::Int32;
  const ClassShape* shape = nullptr;  // Class: the class; List: the element class; else null
};

struct Field {
  std::string name;  // the member name in the file, e.g. "isSaled"
  FieldType type;
};

// A user class or struct: its type name in the file and its serialised fields in declaration order.
struct ClassShape {
  std::string name;        // e.g. "ZoneState"
  bool valueType = false;  // structs are written inline where they are used; classes by reference
  std::vector<Field> fields;
};

// The user classes a file may hold, all in one assembly.
struct Schema {
  std::string
      library;  // the assembly name, e.g. "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
  std::vector<const ClassShape*> classes;

  const ClassShape* Find(std::string_view name) const;  // null when the name is not a known class
};

struct Value;

// The format's primitive types, by their codes in a stream.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// A primitive of a kind the game's own records do not use (all but Boolean, Int32 and Single, which are
// read as bool, std::int32_t and float), as the file holds it.
struct Boxed {
  PrimitiveType type = PrimitiveType::Int64;
  std::uint64_t bits = 0;  // little-endian value bits (Double: IEEE bits; DateTime: ticks and kind; Char: the
                           // UTF-16 code unit)
  std::string text;        // Decimal only: its invariant text, e.g. "-0.0001"
};

// A one-dimensional array of primitives, strings or objects (int[], string[], object[] ...).
struct Array {
  enum class Of : std::uint8_t { Primitive, String, Object } of = Of::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Of::Primitive: the items' type
  std::vector<Value> items;                        // null items of String and Object arrays are null values
};

// An instance of a user class: one value per field of its shape, in the shape's order.
struct Object {
  const ClassShape* shape = nullptr;
  std::vector<Value> fields;
};

// List<T> for a user class T; the items are objects of `element`, or null (never for a struct).
struct List {
  const ClassShape* element = nullptr;
  std::vector<Value> items;
};

// Dictionary<string, object>, in insertion order (the order of its KeyValuePairs in a file).
struct Dictionary {
  std::vector<std::pair<std::string, Value>> entries;

  const Value* Find(std::string_view key) const;  // null when absent
  Value* Find(std::string_view key);
  Value& Set(std::string_view key, Value value);  // replaces an existing key in place, else appends
};

struct Value {
  using Data = std::variant<std::monostate, bool, std::int32_t, float, std::string, Object, List, Dictionary,
                            Boxed, Array>;
  Data data;

  Value() = default;
  Value(bool b) : data(b) {}
  Value(std::int32_t i) : data(i) {}
  Value(float f) : data(f) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(Object o) : data(std::move(o)) {}
  Value(List l) : data(std::move(l)) {}
  Value(Dictionary d) : data(std::move(d)) {}
  Value(Boxed b) : data(std::move(b)) {}
  Value(Array a) : data(std::move(a)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&data);
  }
  template <typename T>
  T* As() {
    return std::get_if<T>(&data);
  }
};

bool operator==(const Value& a, const Value& b);
bool operator==(const Object& a, const Object& b);
bool operator==(const List& a, const List& b);
bool operator==(const Dictionary& a, const Dictionary& b);
bool operator==(const Boxed& a, const Boxed& b);
bool operator==(const Array& a, const Array& b);

}  // namespace vl::nrbf
