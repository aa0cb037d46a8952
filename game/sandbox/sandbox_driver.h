#pragma once
// SandboxDriver: drives its object's kinematic Rigidbody with the joystick axes of the engine's Input. The
// stick points where the vehicle goes, seen from a camera that looks along +Z: stick up is world +Z, stick
// right is world +X. The vehicle moves at `speed` times the stick's length and turns its nose towards the
// stick at `turnSpeed`. It stays at the height it was placed at and, with `arenaHalfSize` set, inside that
// rectangle around the world origin.
//
// Moves happen in FixedUpdate through Rigidbody::MovePosition / MoveRotation, so the body pushes the
// simulated bodies in its way. Without an Input service, or without a Rigidbody, it stands still.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Rigidbody;
}

namespace game {

class SandboxDriver final : public vl::Component {
 public:
  // Authored.
  float speed = 5.0f;             // m/s at full stick
  float turnSpeed = 360.0f;       // degrees per second the nose turns towards the stick
  float deadZone = 0.1f;          // stick length below which the vehicle stands still, 0..1
  glm::vec2 arenaHalfSize{0.0f};  // metres along X and Z around the origin; 0 on an axis = no limit

  float heading() const { return heading_; }  // degrees about +Y in (-180, 180]: 0 faces +Z, 90 faces +X
  glm::vec3 velocity() const { return velocity_; }  // m/s of the last fixed step

  void Start() override;
  void FixedUpdate() override;

 private:
  vl::Ref<vl::Rigidbody> body_;
  float heading_ = 0.0f;
  glm::vec3 velocity_{0.0f};
};

}  // namespace game
