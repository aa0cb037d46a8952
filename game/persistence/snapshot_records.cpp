/*
 * Converts the game's state records to and from the generic values that the snapshot codec encodes
 * and decodes. One static set of class shapes describes the records; To builds a new value, Fill
 * overwrites an existing one in place, and From reads one back after checking its shape.
 * RecordList does the same for whole lists, moving items and buffers between the live list and its
 * own reserves so that repeated captures reuse storage. All conversions address fields by index,
 * so they must follow the field order given in Shapes.
 */
#include "game/persistence/snapshot_records.h"

#include <algorithm>

#include "engine/nrbf/codec.h"

namespace game {
namespace {

using vl::nrbf::ClassShape;
using vl::nrbf::FieldKind;
using vl::nrbf::Object;
using vl::nrbf::Value;

// Nested fields and the schema hold pointers to sibling members, so a copied Shapes would still
// point into the object it was copied from. Use it only through S.
struct Shapes {
  ClassShape vector3{
      "SVector3", true, {{"x", {FieldKind::Float}}, {"y", {FieldKind::Float}}, {"z", {FieldKind::Float}}}};
  ClassShape quaternion{"SQuaternion",
                        true,
                        {{"x", {FieldKind::Float}},
                         {"y", {FieldKind::Float}},
                         {"z", {FieldKind::Float}},
                         {"w", {FieldKind::Float}}}};
  ClassShape color{"SerializableColor",
                   true,
                   {{"r", {FieldKind::Float}},
                    {"g", {FieldKind::Float}},
                    {"b", {FieldKind::Float}},
                    {"a", {FieldKind::Float}}}};
  ClassShape zone{"ZoneState", false, {{"isSaled", {FieldKind::Bool}}}};
  ClassShape chest{"ChestState", false, {{"isCollected", {FieldKind::Bool}}}};
  ClassShape stack{"SandStackState", false, {{"filledCount", {FieldKind::Int32}}}};
  ClassShape piece{"CollectionPieceState", false, {{"isCollected", {FieldKind::Bool}}}};
  ClassShape cell{"InnerCellInfo",
                  false,
                  {{"resType", {FieldKind::Int32}},
                   {"targetColor", {FieldKind::Class, &color}},
                   {"row", {FieldKind::Int32}},
                   {"col", {FieldKind::Int32}},
                   {"floorNum", {FieldKind::Int32}}}};
  ClassShape transform{"TransformState",
                       false,
                       {{"Position", {FieldKind::Class, &vector3}},
                        {"Rotation", {FieldKind::Class, &quaternion}},
                        {"Scale", {FieldKind::Class, &vector3}}}};
  ClassShape resource{"ResourceState",
                      false,
                      {{"Type", {FieldKind::Int32}}, {"TransformState", {FieldKind::Class, &transform}}}};
  vl::nrbf::Schema schema{
      "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
      {&vector3, &quaternion, &color, &zone, &chest, &stack, &piece, &cell, &transform, &resource}};
};

// Built on first use and kept for the rest of the program. Shapes are compared by address, so
// there must be just this one instance.
const Shapes& S() {
  static const Shapes shapes;
  return shapes;
}

Value Make(const ClassShape& shape, std::vector<Value> fields) {
  return Value(Object{&shape, std::move(fields)});
}

// Returns v as an object of exactly this shape, else null. The field count is checked too, so
// callers may index up to the shape's last field without further tests.
const Object* Of(const Value& v, const ClassShape& shape) {
  const Object* o = v.As<Object>();
  return o && o->shape == &shape && o->fields.size() == shape.fields.size() ? o : nullptr;
}

// Leaves out untouched when v holds no T, so a default in the record survives a mismatch.
template <typename T>
bool Get(const Value& v, T& out) {
  const T* p = v.As<T>();
  if (p) out = *p;
  return p != nullptr;
}

// v as an object of shape with its fields, each holding what it held; rebuilt only when it is not one.
Object& Reuse(Value& v, const ClassShape& shape) {
  Object* o = v.As<Object>();
  if (!o || o->shape != &shape || o->fields.size() != shape.fields.size()) {
    // The new fields are empty Values; a nested Reuse or a plain assignment in the Fill functions
    // gives them their content.
    v = Value(Object{&shape, std::vector<Value>(shape.fields.size())});
    // The assignment replaced what v held, so the pointer has to be fetched again.
    o = v.As<Object>();
  }
  return *o;
}

void FillVec3(Value& v, const glm::vec3& p) {
  Object& o = Reuse(v, S().vector3);
  o.fields[0] = Value(p.x);
  o.fields[1] = Value(p.y);
  o.fields[2] = Value(p.z);
}
// Components are stored as x, y, z, w and set by member name, because the glm::quat constructor
// takes w first.
void FillQuat(Value& v, const glm::quat& q) {
  Object& o = Reuse(v, S().quaternion);
  o.fields[0] = Value(q.x);
  o.fields[1] = Value(q.y);
  o.fields[2] = Value(q.z);
  o.fields[3] = Value(q.w);
}

Value Vec3(const glm::vec3& v) { return Make(S().vector3, {v.x, v.y, v.z}); }
// Stops at the first field that does not fit, so out may be partly written when this returns
// false.
bool Vec3(const Value& v, glm::vec3& out) {
  const Object* o = Of(v, S().vector3);
  return o && Get(o->fields[0], out.x) && Get(o->fields[1], out.y) && Get(o->fields[2], out.z);
}

// Has no general definition: a record type without a specialization below cannot be used in a
// list.
template <typename T>
const ClassShape& ShapeOf();
template <>
const ClassShape& ShapeOf<ZoneState>() {
  return S().zone;
}
template <>
const ClassShape& ShapeOf<ChestState>() {
  return S().chest;
}
template <>
const ClassShape& ShapeOf<SandStackState>() {
  return S().stack;
}
template <>
const ClassShape& ShapeOf<CollectionPieceState>() {
  return S().piece;
}
template <>
const ClassShape& ShapeOf<InnerCellInfo>() {
  return S().cell;
}
template <>
const ClassShape& ShapeOf<TransformState>() {
  return S().transform;
}
template <>
const ClassShape& ShapeOf<ResourceState>() {
  return S().resource;
}

}  // namespace

const vl::nrbf::Schema& SnapshotSchema() { return S().schema; }

// The To overloads allocate a new object on each call. The braces list the values in the shape's
// field order; a swap of two fields of the same kind, such as row and col, would compile and go
// unnoticed.
Value To(const ZoneState& s) { return Make(S().zone, {s.isSaled}); }
Value To(const ChestState& s) { return Make(S().chest, {s.isCollected}); }
Value To(const SandStackState& s) { return Make(S().stack, {s.filledCount}); }
Value To(const CollectionPieceState& s) { return Make(S().piece, {s.isCollected}); }
Value To(const InnerCellInfo& s) {
  const glm::vec4& c = s.targetColor;
  return Make(S().cell, {s.resType, Make(S().color, {c.r, c.g, c.b, c.a}), s.row, s.col, s.floorNum});
}
Value To(const TransformState& s) {
  const glm::quat& q = s.Rotation;
  return Make(S().transform, {Vec3(s.Position), Make(S().quaternion, {q.x, q.y, q.z, q.w}), Vec3(s.Scale)});
}
Value To(const ResourceState& s) { return Make(S().resource, {s.Type, To(s.TransformState)}); }

// The Fill overloads write the same fields as To but keep the object and its field vector when v
// already has the right shape.
void Fill(Value& v, const ZoneState& s) { Reuse(v, S().zone).fields[0] = Value(s.isSaled); }
void Fill(Value& v, const ChestState& s) { Reuse(v, S().chest).fields[0] = Value(s.isCollected); }
void Fill(Value& v, const SandStackState& s) { Reuse(v, S().stack).fields[0] = Value(s.filledCount); }
void Fill(Value& v, const CollectionPieceState& s) { Reuse(v, S().piece).fields[0] = Value(s.isCollected); }
void Fill(Value& v, const InnerCellInfo& s) {
  Object& o = Reuse(v, S().cell);
  o.fields[0] = Value(s.resType);
  // The colour is an object inside field 1 and is reused in its own right; c stays valid because
  // o.fields is not resized below.
  Object& c = Reuse(o.fields[1], S().color);
  c.fields[0] = Value(s.targetColor.r);
  c.fields[1] = Value(s.targetColor.g);
  c.fields[2] = Value(s.targetColor.b);
  c.fields[3] = Value(s.targetColor.a);
  o.fields[2] = Value(s.row);
  o.fields[3] = Value(s.col);
  o.fields[4] = Value(s.floorNum);
}
void Fill(Value& v, const TransformState& s) {
  Object& o = Reuse(v, S().transform);
  FillVec3(o.fields[0], s.Position);
  FillQuat(o.fields[1], s.Rotation);
  FillVec3(o.fields[2], s.Scale);
}
void Fill(Value& v, const ResourceState& s) {
  Object& o = Reuse(v, S().resource);
  o.fields[0] = Value(s.Type);
  Fill(o.fields[1], s.TransformState);
}

// The From overloads return false when the shape or a field's type differs. Fields read before the
// mismatch stay written, so a caller should use s only after true.
bool From(const Value& v, ZoneState& s) {
  const Object* o = Of(v, S().zone);
  return o && Get(o->fields[0], s.isSaled);
}
bool From(const Value& v, ChestState& s) {
  const Object* o = Of(v, S().chest);
  return o && Get(o->fields[0], s.isCollected);
}
bool From(const Value& v, SandStackState& s) {
  const Object* o = Of(v, S().stack);
  return o && Get(o->fields[0], s.filledCount);
}
bool From(const Value& v, CollectionPieceState& s) {
  const Object* o = Of(v, S().piece);
  return o && Get(o->fields[0], s.isCollected);
}
bool From(const Value& v, InnerCellInfo& s) {
  const Object* o = Of(v, S().cell);
  if (!o) return false;
  // Both shapes are checked before the first field is copied, so a wrong colour object leaves s
  // unchanged.
  const Object* c = Of(o->fields[1], S().color);
  return c && Get(o->fields[0], s.resType) && Get(c->fields[0], s.targetColor.r) &&
         Get(c->fields[1], s.targetColor.g) && Get(c->fields[2], s.targetColor.b) &&
         Get(c->fields[3], s.targetColor.a) && Get(o->fields[2], s.row) && Get(o->fields[3], s.col) &&
         Get(o->fields[4], s.floorNum);
}
bool From(const Value& v, TransformState& s) {
  const Object* o = Of(v, S().transform);
  if (!o) return false;
  // Rotation is unpacked here field by field, while Position and Scale go through Vec3, which
  // checks their shape itself.
  const Object* q = Of(o->fields[1], S().quaternion);
  return q && Vec3(o->fields[0], s.Position) && Get(q->fields[0], s.Rotation.x) &&
         Get(q->fields[1], s.Rotation.y) && Get(q->fields[2], s.Rotation.z) &&
         Get(q->fields[3], s.Rotation.w) && Vec3(o->fields[2], s.Scale);
}
bool From(const Value& v, ResourceState& s) {
  const Object* o = Of(v, S().resource);
  return o && Get(o->fields[0], s.Type) && From(o->fields[1], s.TransformState);
}

template <typename T>
Value ToList(const std::vector<T>& records) {
  vl::nrbf::List list;
  // Set for an empty list too: FromList recognises a list by its element shape, not by its items.
  list.element = &ShapeOf<T>();
  list.items.reserve(records.size());
  for (const T& r : records) list.items.push_back(To(r));
  return Value(std::move(list));
}

template <typename T>
bool FromList(const Value& v, std::vector<T>& records) {
  const vl::nrbf::List* list = v.As<vl::nrbf::List>();
  // A list of another record type is refused before records is cleared, so the caller's content
  // survives.
  if (!list || list->element != &ShapeOf<T>()) return false;
  records.clear();
  records.reserve(list->items.size());
  for (const Value& item : list->items) {
    if (item.IsNull()) continue;  // another writer's empty slot: nothing to restore
    T record;
    // One unreadable item rejects the whole list; records then holds the items before it.
    if (!From(item, record)) return false;
    records.push_back(record);
  }
  return true;
}

template <typename T>
void RecordList<T>::Reserve(std::size_t count) {
  // Whatever lists were made before (a last level's snapshot, since cleared), the next list is new or the
  // one kept from a file (see ReserveIn): count items wait here, and room for a new list.
  reserved_ = count;
  if (room_.capacity() < count) room_.reserve(count);
  if (spare_.capacity() < count) spare_.reserve(count);
  // Tops up to count rather than adding count: with 1 spare, Reserve(4) makes 3. Each is filled
  // from a default record so that its nested objects exist already and a later Fill only assigns
  // to them.
  while (spare_.size() < count) {
    spare_.emplace_back();
    game::Fill(spare_.back(), T{});
  }
}

// Makes v a list of exactly records.size() items and overwrites them in order. Items that are
// surplus or lacking move to or from spare_, so a list that shrinks and grows again keeps its
// objects.
template <typename T>
void RecordList<T>::Fill(Value& v, std::span<const T> records) {
  vl::nrbf::List* list = v.As<vl::nrbf::List>();
  if (!list || list->element != &ShapeOf<T>()) {
    Release(v);
    vl::nrbf::List made;
    made.element = &ShapeOf<T>();
    // The new list takes over the reserved buffer, which is empty but has capacity; room_ then
    // starts again with none until Release hands one back.
    made.items = std::move(room_);
    room_ = {};
    v = Value(std::move(made));
    list = v.As<vl::nrbf::List>();
  }
  std::vector<Value>& items = list->items;
  // Grows straight to the reserved length: with 5 records and reserved_ at 12 the buffer gets room
  // for 12, so later growth up to 12 does not move it.
  if (items.capacity() < records.size()) items.reserve(std::max(records.size(), reserved_));
  // With 5 items and 3 records, the last two go to spare_ and the first three stay in place.
  while (items.size() > records.size()) {
    spare_.push_back(std::move(items.back()));
    items.pop_back();
  }
  while (items.size() < records.size()) {
    if (spare_.empty()) {
      // With no spare left the item starts empty and game::Fill below builds its object, which
      // allocates.
      items.emplace_back();
    } else {
      items.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) game::Fill(items[i], records[i]);
}

// Takes the list apart for reuse and leaves v null. A value that is not a list of T gives nothing
// back and is simply nulled.
template <typename T>
void RecordList<T>::Release(Value& v) {
  if (vl::nrbf::List* list = v.As<vl::nrbf::List>(); list && list->element == &ShapeOf<T>()) {
    for (Value& item : list->items) spare_.push_back(std::move(item));
    // The moved-from items must go before the buffer is kept, since Fill counts whatever room_
    // contains as items; clear keeps the capacity.
    list->items.clear();
    if (list->items.capacity() > room_.capacity()) room_ = std::move(list->items);
  }
  v = Value();
}

template <typename T>
std::size_t RecordList<T>::MostBytes() const {
  // Besides meaning that nothing was reserved, zero would make the unsigned reserved_ - 1 below
  // wrap around.
  if (reserved_ == 0) return 0;
  // A list of one record as a stream of its own (headers, metadata and library included), and what each
  // further record adds; then the nulls past the items, at most one 5-byte record.
  std::vector<std::uint8_t> one, two;
  vl::nrbf::Encoder encoder;
  (void)encoder.Encode(ToList(std::vector<T>(1)), SnapshotSchema(), one);
  (void)encoder.Encode(ToList(std::vector<T>(2)), SnapshotSchema(), two);
  // If one record takes 300 bytes and two take 340, a reserve of 10 gives 300 + 9 * 40 + 5 = 665.
  return one.size() + (reserved_ - 1) * (two.size() - one.size()) + 5;
}

// Gives a list kept from a file the room that new lists get from room_. It uses reserved_, so
// Reserve has to run first; the items and their values stay as they are.
template <typename T>
void RecordList<T>::ReserveIn(Value& v) {
  if (vl::nrbf::List* list = v.As<vl::nrbf::List>(); list && list->element == &ShapeOf<T>()) {
    list->items.reserve(reserved_);
    spare_.reserve(spare_.size() + list->items.size());  // its items may come here when it shrinks
  }
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new record type needs a line below as well as its shape, ShapeOf, To, Fill
// and From.
#define VL_SNAPSHOT_LIST(T)                                           \
  template Value ToList<T>(const std::vector<T>& records);            \
  template bool FromList<T>(const Value& v, std::vector<T>& records); \
  template class RecordList<T>;
VL_SNAPSHOT_LIST(ZoneState)
VL_SNAPSHOT_LIST(ChestState)
VL_SNAPSHOT_LIST(SandStackState)
VL_SNAPSHOT_LIST(CollectionPieceState)
VL_SNAPSHOT_LIST(InnerCellInfo)
VL_SNAPSHOT_LIST(TransformState)
VL_SNAPSHOT_LIST(ResourceState)
#undef VL_SNAPSHOT_LIST

}  // namespace game
