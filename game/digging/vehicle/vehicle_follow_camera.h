#pragma once
// VehicleFollowCamera: keeps its object (a camera) above and behind the level's vehicle, easing after it so
// the picture glides instead of jolting, and looking at a point a little ahead of the vehicle.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleFollowCamera : public vl::Component {
 public:
  vl::Ref<vl::GameObject> target;          // the vehicle when unset (PlayerLogic's)
  glm::vec3 offset{0.0f, 13.0f, -11.0f};   // metres from the target, world axes: up and behind (-Z)
  glm::vec3 lookOffset{0.0f, 0.0f, 2.0f};  // metres from the target the camera looks at
  float smoothTime = 0.35f;                // seconds to close most of the gap; 0 follows rigidly
  bool snapOnFirstFrame = true;            // starts in place instead of gliding in from afar

  // The eased position one frame of `dt` seconds later: each frame closes 1 - exp(-dt / smoothTime) of the
  // gap, the same whatever the frame rate.
  static glm::vec3 Follow(const glm::vec3& current, const glm::vec3& wanted, float smoothTime, float dt);

  void LateUpdate() override;

 private:
  vl::GameObject* Target() const;
  bool placed_ = false;
};

}  // namespace game
