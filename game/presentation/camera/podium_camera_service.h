#pragma once
// PodiumCameraService: the camera rig's side of IPodiumCamera, through the camera manager's tween animator.
#include "engine/core/component.h"
#include "game/sale/podium_camera.h"

namespace game {

class PodiumCameraService : public vl::Component, public IPodiumCamera {
 public:
  void MoveTo(const glm::vec3& rigPosition) override;
  void HandBack() override;

  void Awake() override;  // publishes IPodiumCamera::Instance
  void OnDestroy() override;
};

}  // namespace game
