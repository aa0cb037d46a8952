#pragma once
// IMuseumCamera: the camera moves of the museum view. The camera (presentation) implements it and provides it
// to the engine while it lives: engine().Get<IMuseumCamera>(), nullptr without a camera.
#include <functional>
#include <glm/vec3.hpp>

namespace game {

class IMuseumCamera {
 public:
  // A flight or a turn is running or waiting: a museum view asked for now would wait behind it.
  virtual bool IsCameraBusy() const = 0;
  // Flies to `position` (world) with the follow off, then turns the rotator to `euler` (degrees); onViewing
  // runs once when both are done.
  virtual void ShowMuseumView(const glm::vec3& position, const glm::vec3& euler, std::function<void()> onViewing) = 0;
  // Back to the follow and the initial rotation (smoothly).
  virtual void HideMuseumView() = 0;

 protected:
  ~IMuseumCamera() = default;
};

}  // namespace game
