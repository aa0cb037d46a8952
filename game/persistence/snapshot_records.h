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
#include <span>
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

// Refill v with a record in place: the same value as To(s), but when v already holds a record of that kind
// its storage is kept and nothing is allocated.
void Fill(vl::nrbf::Value& v, const ZoneState& s);
void Fill(vl::nrbf::Value& v, const ChestState& s);
void Fill(vl::nrbf::Value& v, const SandStackState& s);
void Fill(vl::nrbf::Value& v, const CollectionPieceState& s);
void Fill(vl::nrbf::Value& v, const InnerCellInfo& s);
void Fill(vl::nrbf::Value& v, const TransformState& s);
void Fill(vl::nrbf::Value& v, const ResourceState& s);

// A List<T> of records, in order.
template <typename T>
vl::nrbf::Value ToList(const std::vector<T>& records);

// The storage of one saver's List<T> from one capture to the next. Items a shorter capture gave back wait
// here for a longer one, so refilling allocates nothing once the storage has seen the longest list; Reserve
// builds that storage ahead, while a level loads.
template <typename T>
class RecordList {
 public:
  // Has items for count records wait here, and room for a list of count (at each level's load).
  void Reserve(std::size_t count);
  // v becomes the same value as ToList(records), reusing v's own list and items and the waiting ones.
  void Fill(vl::nrbf::Value& v, std::span<const T> records);
  // v becomes null; a List<T> it held gives its items and its room back here.
  void Release(vl::nrbf::Value& v);
  // A List<T> in v (one read from a file) gets the room Reserve was asked for; its value stays.
  void ReserveIn(vl::nrbf::Value& v);
  std::size_t waiting() const { return spare_.size(); }  // items ready for a longer list
  // The most bytes a list of as many records as were reserved takes in a snapshot, measured by encoding.
  std::size_t MostBytes() const;

 private:
  std::vector<vl::nrbf::Value> spare_;
  std::vector<vl::nrbf::Value> room_;  // an empty item vector with capacity, for the next list made
  std::size_t reserved_ = 0;
};
// Reads a List<T>, skipping null items; false when v is not a list of T or one item is damaged.
template <typename T>
bool FromList(const vl::nrbf::Value& v, std::vector<T>& records);

}  // namespace game
