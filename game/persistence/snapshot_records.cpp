#include "game/persistence/snapshot_records.h"

namespace game {
namespace {

using vl::nrbf::ClassShape;
using vl::nrbf::FieldKind;
using vl::nrbf::Object;
using vl::nrbf::Value;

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

const Shapes& S() {
  static const Shapes shapes;
  return shapes;
}

Value Make(const ClassShape& shape, std::vector<Value> fields) {
  return Value(Object{&shape, std::move(fields)});
}

const Object* Of(const Value& v, const ClassShape& shape) {
  const Object* o = v.As<Object>();
  return o && o->shape == &shape && o->fields.size() == shape.fields.size() ? o : nullptr;
}

template <typename T>
bool Get(const Value& v, T& out) {
  const T* p = v.As<T>();
  if (p) out = *p;
  return p != nullptr;
}

Value Vec3(const glm::vec3& v) { return Make(S().vector3, {v.x, v.y, v.z}); }
bool Vec3(const Value& v, glm::vec3& out) {
  const Object* o = Of(v, S().vector3);
  return o && Get(o->fields[0], out.x) && Get(o->fields[1], out.y) && Get(o->fields[2], out.z);
}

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
  const Object* c = Of(o->fields[1], S().color);
  return c && Get(o->fields[0], s.resType) && Get(c->fields[0], s.targetColor.r) &&
         Get(c->fields[1], s.targetColor.g) && Get(c->fields[2], s.targetColor.b) &&
         Get(c->fields[3], s.targetColor.a) && Get(o->fields[2], s.row) && Get(o->fields[3], s.col) &&
         Get(o->fields[4], s.floorNum);
}
bool From(const Value& v, TransformState& s) {
  const Object* o = Of(v, S().transform);
  if (!o) return false;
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
  list.element = &ShapeOf<T>();
  list.items.reserve(records.size());
  for (const T& r : records) list.items.push_back(To(r));
  return Value(std::move(list));
}

template <typename T>
bool FromList(const Value& v, std::vector<T>& records) {
  const vl::nrbf::List* list = v.As<vl::nrbf::List>();
  if (!list || list->element != &ShapeOf<T>()) return false;
  records.clear();
  records.reserve(list->items.size());
  for (const Value& item : list->items) {
    T record;
    if (!From(item, record)) return false;
    records.push_back(record);
  }
  return true;
}

#define VL_SNAPSHOT_LIST(T)                                \
  template Value ToList<T>(const std::vector<T>& records); \
  template bool FromList<T>(const Value& v, std::vector<T>& records);
VL_SNAPSHOT_LIST(ZoneState)
VL_SNAPSHOT_LIST(ChestState)
VL_SNAPSHOT_LIST(SandStackState)
VL_SNAPSHOT_LIST(CollectionPieceState)
VL_SNAPSHOT_LIST(InnerCellInfo)
VL_SNAPSHOT_LIST(TransformState)
VL_SNAPSHOT_LIST(ResourceState)
#undef VL_SNAPSHOT_LIST

}  // namespace game
