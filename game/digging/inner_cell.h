#pragma once
// InnerCell: one point of a cell grid (PlaneTransformsGridGenerator). A cell has a small scene object of its
// own at its world position (a child of the plane), can hold one stored unit, can be blocked (not available
// for storing) and latches once a collision test finds something at it.
//
// CellStack: the last-in-first-out stack of cells that grid queries and the cutting contact reuse instead of
// allocating. Iterating it yields the cells from the top (the last pushed) down.
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace vl {
class Collider;
class GameObject;
class Transform;
}  // namespace vl

namespace game {

class MeshParticleDummy;
class PlaneTransformsGridGenerator;

class InnerCell {
 public:
  explicit InnerCell(PlaneTransformsGridGenerator* generator) : Generator(generator) {}

  PlaneTransformsGridGenerator* Generator;  // the grid that owns the cell (and outlives it)
  std::string name = "Unknown Cell";        // the same as its scene object's name once the grid names it
  int32_t row = 0;                          // outer loop index of generation
  int32_t col = 0;                          // inner loop index of generation
  int32_t floorNum = 0;                     // 0 = lowest floor
  vl::Ref<vl::GameObject> cellObj;          // empty object at the cell's world position, child of the plane
  vl::Ref<vl::GameObject> parentTrans;      // the plane (the parent of cellObj)
  bool isCollidedWithSomething = false;     // latched by a collision test; never cleared
  bool isBlocked = false;                   // not available for storing
  vl::Ref<MeshParticleDummy> innerObj;      // the unit held, or none
  bool isHaveInnerObject = false;           // the cell is empty exactly when this is false

  // Holds the unit and marks the cell filled. With makeChild the unit's object goes under cellObj keeping
  // its world pose (the caller moves it into place).
  void PutObjectInside(MeshParticleDummy* unit, bool makeChild);
  // Forgets the unit and marks the cell empty; the unit's object is left where it is.
  void RemoveInnerObj();
  MeshParticleDummy* GetInnerObject() const;
  void SetIsBlocked(bool blocked) { isBlocked = blocked; }
  bool GetIsBlocked() const { return isBlocked; }
  bool GetIsEmpty() const { return !isHaveInnerObject; }
  // World position of the cell object; zero when it no longer exists.
  glm::vec3 position() const;

  // Distance test: latches when the cell is nearer to `other` than Params' collideDistWithGenCells (1.92 m).
  // Answers the latch; false when the cell's object is gone and it never latched.
  bool GetIsCollidedWithTrans(const vl::Transform& other);
  // Containment test against every collider of the list (the cutting colliders): latches when the cell's
  // point lies inside (or on) any of them. Answers the latch; false when the object is gone.
  bool CheckCollisionForColliders(std::span<vl::Collider* const> colliders);
};

// A stack of cells over a vector reserved once. Push and Pop at the top; iteration runs top first.
class CellStack {
 public:
  explicit CellStack(std::size_t capacity = 0) { cells_.reserve(capacity); }

  void Push(InnerCell* cell) { cells_.push_back(cell); }
  InnerCell* Pop() {
    InnerCell* top = cells_.back();
    cells_.pop_back();
    return top;
  }
  InnerCell* Peek() const { return cells_.back(); }
  void Clear() { cells_.clear(); }
  int Count() const { return static_cast<int>(cells_.size()); }
  bool empty() const { return cells_.empty(); }
  std::size_t capacity() const { return cells_.capacity(); }

  auto begin() const { return cells_.rbegin(); }
  auto end() const { return cells_.rend(); }

 private:
  std::vector<InnerCell*> cells_;  // bottom first
};

}  // namespace game
