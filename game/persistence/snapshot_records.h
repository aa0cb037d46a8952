#pragma once
// The records of the scene snapshot and their shapes in the file. Each record is written as a class of the
// game's assembly with its fields by name, in this order; vectors, rotations and colours inside records go
// through small structs with fixed members (x y z, x y z w, r g b a of 32-bit floats).
//
// To(...) turns a record into the file's value; From(...) reads one back and returns false when the value
// is not a record of that kind (a damaged or foreign entry), leaving the output unspecified.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/nrbf/value.h"

namespace game {

struct ZoneState {
  bool isSaled = false;  // the zone was bought
};
struct ChestState {
  bool isCollected = false;  // the chest was opened
};
struct SandStackState {
  std::int32_t filledCount = 0;  // pieces shown as filled in the stack
};
struct CollectionPieceState {
  bool isCollected = false;  // the piece was picked
};
struct InnerCellInfo {
  std::int32_t resType = 0;                     // the resource type
  glm::vec4 targetColor{0.0f};                  // r g b a
  std::int32_t row = 0, col = 0, floorNum = 0;  // the cell's place in the grid (kept, not used on restore)
};
struct TransformState {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 Scale{0.0f};
};
struct ResourceState {
  std::int32_t Type = 0;
  game::TransformState TransformState;
};

// The snapshot's user classes: the records above and the value structs.
const vl::nrbf::Schema& SnapshotSchema();

vl::nrbf::Value To(const ZoneState& s);
vl::nrbf::Value To(const ChestState& s);
vl::nrbf::Value To(const SandStackState& s);
vl::nrbf::Value To(const CollectionPieceState& s);
vl::nrbf::Value To(const InnerCellInfo& s);
vl::nrbf::Value To(const TransformState& s);
vl::nrbf::Value To(const ResourceState& s);

bool From(const vl::nrbf::Value& v, ZoneState& s);
bool From(const vl::nrbf::Value& v, ChestState& s);
bool From(const vl::nrbf::Value& v, SandStackState& s);
bool From(const vl::nrbf::Value& v, CollectionPieceState& s);
bool From(const vl::nrbf::Value& v, InnerCellInfo& s);
bool From(const vl::nrbf::Value& v, TransformState& s);
bool From(const vl::nrbf::Value& v, ResourceState& s);

// A List<T> of records, in order.
template <typename T>
vl::nrbf::Value ToList(const std::vector<T>& records);
// Reads a List<T>; false when v is not a list of T or one item is damaged.
template <typename T>
bool FromList(const vl::nrbf::Value& v, std::vector<T>& records);

}  // namespace game
