#pragma once
// PickupFinder: what the built-in player drives to on its way: the nearest closed chest, collection piece
// still lying in the level, or chest gold still on the ground, within a radius of the vehicle. A pickup the
// player gave up on (it could not reach it in time) is skipped for the rest of the level.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"

namespace vl {
class Engine;
class GameObject;
}  // namespace vl

namespace game {

class PickupFinder {
 public:
  PickupFinder() { skipped_.reserve(kSkipRoom); }
  // The nearest pending pickup within `radius` metres of `position`; nullptr when none.
  vl::GameObject* Next(const vl::Engine& engine, const glm::vec3& position, float radius) const;
  static bool IsPending(const vl::GameObject& object);  // a closed chest, a piece or gold not yet taken
  void Skip(vl::GameObject& object);
  void Clear() { skipped_.clear(); }

 private:
  static constexpr size_t kSkipRoom = 32;
  bool IsSkipped(const vl::GameObject& object) const;
  std::vector<vl::Ref<vl::GameObject>> skipped_;
};

}  // namespace game
