#pragma once
// IZoneCamera: the camera visit that shows a zone as it unlocks. The game scene's camera services
// (CameraManager, game/presentation) implement it and provide it to the engine while they live:
// engine().Get<IZoneCamera>(); without one a zone unlocks without the show.
#include <functional>
#include <glm/vec3.hpp>

namespace vl {
class Object;
}

namespace game {

class IZoneCamera {
 public:
  // Queues a visit to `point` (world units), the camera staying beforeCompleteDelay seconds there. onDone
  // runs once: on arrival, or when the visit is dropped; never once `requester` has been destroyed.
  virtual void QueueZoneVisit(const glm::vec3& point, float beforeCompleteDelay, std::function<void()> onDone,
                              vl::Object* requester) = 0;

 protected:
  ~IZoneCamera() = default;
};

}  // namespace game
