#pragma once
// Camera: a perspective camera at its object's pose, looking along the object's +Z.
//
// The main camera of a scene is the first enabled camera on an active object tagged "MainCamera" (in the
// order they were enabled), else the first enabled camera. The render system draws through it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace vl {

class Scene;

class Camera final : public Component {
 public:
  // Authored.
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000.0f;  // metres

  CameraView view() const;  // the pose and lens of this frame

  // Pixel position of a world point on a screen of the given size: x from the left, y from the top, z the
  // distance in front of the camera in metres (negative behind it, where x and y mean nothing).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const;

  static Camera* Main(const Scene& scene);  // nullptr when the scene has no enabled camera

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vl
