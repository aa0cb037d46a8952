#pragma once
// IPodiumCamera: what a podium building asks of the camera while it holds the vehicle: fly the rig to a
// point with the follow off, and hand it back to the follow afterwards. The camera services implement it
// (PodiumCameraService on the camera rig) and publish Instance; without one the podium leaves the camera be.
#include <glm/vec3.hpp>

namespace game {

class IPodiumCamera {
 public:
  static IPodiumCamera* Instance;  // the game scene's camera; nullptr when there is none

  virtual void MoveTo(const glm::vec3& rigPosition) = 0;  // the rig's root flies there, the follow off
  virtual void HandBack() = 0;  // the follow on again, the rotator back to its initial angles

 protected:
  ~IPodiumCamera() = default;
};

}  // namespace game
