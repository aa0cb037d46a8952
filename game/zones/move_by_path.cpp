/*
 * Moves an object along the children of a path object, spending each frame's distance across as
 * many points as it covers. StartMove jumps to the first child and sets next_ to the second;
 * Update walks from there and runs the completion after the last. SetPath must come before
 * StartMove, which otherwise completes at once without moving.
 */
#include "game/zones/move_by_path.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/time/time.h"

namespace game {

void MoveByPath::StartMove(std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  next_ = 0;
  vl::GameObject* path = path_.Get();
  if (!path || path->transform().children().empty()) {
    isMoving_ = false;
    // Emptied before it is called, so a completion that calls StartMove can store its own.
    if (onComplete_) std::exchange(onComplete_, nullptr)();
    return;
  }
  transform().SetPosition(path->transform().children().front()->position());
  next_ = 1;
  isMoving_ = true;
}

void MoveByPath::Update() {
  if (!isMoving_) return;
  vl::GameObject* path = path_.Get();
  if (!path) {
    isMoving_ = false;
    return;
  }
  const auto& points = path->transform().children();
  float step = speed * static_cast<float>(engine().time().deltaTime);
  glm::vec3 at = transform().position();
  while (next_ < static_cast<int>(points.size())) {
    const glm::vec3 target = points[static_cast<size_t>(next_)]->position();
    const glm::vec3 to = target - at;
    const float distance = glm::length(to);
    // A point exactly one step away counts as reached. Past this test distance exceeds step, so
    // the division below cannot be by zero.
    if (distance > step) {
      at += to * (step / distance);
      transform().SetPosition(at);
      // Turns about the vertical only, looking at a point of equal height; a purely vertical
      // stretch has no heading and keeps the old one.
      if (glm::length(glm::vec3(to.x, 0.0f, to.z)) > 1e-4f)
        transform().LookAt(at + glm::vec3(to.x, 0.0f, to.z));
      return;
    }
    // The unused distance carries over to the next stretch, keeping the speed steady across
    // corners: with a step of 0.25 and a point 0.1 away, 0.15 remains for the following one.
    step -= distance;
    at = target;
    ++next_;
  }
  transform().SetPosition(at);
  // Cleared before the completion runs, so that a walk started there stays moving.
  isMoving_ = false;
  if (onComplete_) {
    // The completion may start the next walk, which sets a new one: move it out first.
    std::function<void()> done = std::move(onComplete_);
    onComplete_ = nullptr;
    done();
  }
}

VL_REGISTER(MoveByPath) { vl::ComponentClass<MoveByPath>("MoveByPath").Field("speed", &MoveByPath::speed); }

}  // namespace game
