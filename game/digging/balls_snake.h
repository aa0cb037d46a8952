#pragma once
// BallsSnake: the chain of finished sand balls that trails the vehicle in ball mode. A ball added joins the
// end of the chain; each frame every ball keeps `spacing` metres behind the one before it (the first behind
// the head, the vehicle's snake start point), the way a rope is pulled: a ball only moves when the one
// ahead pulled away. Balls that are destroyed (poured out) leave the chain.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/config_check.h"

namespace vl {
class GameObject;
}

namespace game {

class ResourcesSphere;

class BallsSnake : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  vl::Ref<vl::GameObject> head;  // what the first ball follows; this object when empty
  float spacing = 1.4f;          // metres between neighbours

  void Reserve(size_t balls) { balls_.reserve(balls); }  // room for a whole chain, made with the level
  void Add(ResourcesSphere& ball);
  void Remove(const ResourcesSphere& ball);
  // Where the next ball joins: `spacing` behind the last one (behind the head when empty).
  glm::vec3 LastPosition() const;
  int Count() const;

  void LateUpdate() override;

 private:
  glm::vec3 HeadPosition() const;
  std::vector<vl::Ref<ResourcesSphere>> balls_;
};

}  // namespace game
