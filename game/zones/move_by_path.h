#pragma once
// MoveByPath: walks its object along a path, the children of a path object in order, at a steady speed,
// facing where it goes; at the last point it stops and runs the walk's completion once. Per frame it reads
// the points where they stand, so a walk allocates nothing.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class MoveByPath : public vl::Component {
 public:
  float speed = 2.5f;  // metres per second

  // Starts from the path's first point (the object jumps there) and walks to its last.
  void SetPath(vl::GameObject* path) { path_ = path; }
  void StartMove(std::function<void()> onComplete = {});
  void StopMove() { isMoving_ = false; }
  bool IsMoving() const { return isMoving_; }
  int NextPoint() const { return next_; }

  void Update() override;

 private:
  vl::Ref<vl::GameObject> path_;
  std::function<void()> onComplete_;
  int next_ = 0;
  bool isMoving_ = false;
};

}  // namespace game
