#pragma once
// BoatSail: the chest boat's passage. While its animator's "ShowBoat" is set (IntervalReward sets it when
// the countdown ends) the boat lies at its authored place by the shore; otherwise it waits awayOffset out at
// sea. It sails between the two at `speed`, so the chest it carries arrives and leaves aboard.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Animator;

class BoatSail : public vl::Component {
 public:
  vl::Ref<Animator> _animator;
  glm::vec3 awayOffset{30.0f, 0.0f, 0.0f};  // metres from its place in its parent's axes (out to sea)
  float speed = 6.0f;                       // metres per second

  bool IsAtShore() const;

  void Awake() override;  // remembers its place and starts out at sea
  void Update() override;

 private:
  glm::vec3 shore_{0.0f};
};

}  // namespace game
