#pragma once
// CameraZoom: switches the follow between a near and a far offset when the bus raises the zoom events
// (senders are wired in the scene). It listens while enabled.
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_key.h"

namespace game {

class FollowTarget;

class CameraZoom : public AsyncMono {
 public:
  glm::vec3 _zoomInOffset{0.0f, -10.59f, 9.2f};  // metres: 10.59 above, 9.2 behind
  glm::vec3 _zoomOutOffset{0.0f, -15.0f, 14.0f};
  vl::Ref<FollowTarget> _cameraController;  // the FollowTarget on this object when unset
  EventKey zoomInEventName{"ZoomIn"};
  EventKey zoomOutEventName{"ZoomOut"};

  void ZoomIn();   // the follow's SetOffset(_zoomInOffset)
  void ZoomOut();  // the follow's SetOffset(_zoomOutOffset)

  void OnEnable() override;
  void OnDisable() override;

 private:
  FollowTarget* Controller() const;
  EventDisposal eventDisposal_;
};

}  // namespace game
