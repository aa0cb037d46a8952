/*
 * Turns a camera's pose and lens values into view and projection matrices, first swapping
 * non-finite or out-of-range input for usable values, position and rotation each on their own.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace vl {
namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

glm::mat4 ViewMatrixFromPose(const glm::vec3& position, const glm::quat& rotation) {
  glm::quat q = rotation;
  const float len = glm::length(q);
  if (!std::isfinite(len) || len < 1e-6f)
    q = glm::quat(1, 0, 0, 0);
  else
    q /= len;
  const glm::vec3 p = Finite(position) ? position : glm::vec3(0.0f);
  // The inverse of the pose: for a unit quaternion the transposed rotation is the inverse one,
  // which is why q was normalised above.
  const glm::mat4 worldToCamera = glm::transpose(glm::mat4_cast(q)) * glm::translate(glm::mat4(1.0f), -p);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * worldToCamera;
}

CameraParams SanitizedCameraParams(const CameraParams& in) {
  CameraParams p = in;
  p.fovYDegrees = std::isfinite(p.fovYDegrees) ? std::clamp(p.fovYDegrees, 1.0f, 179.0f) : 60.0f;
  if (!(std::isfinite(p.nearPlane) && p.nearPlane > 0.0f)) p.nearPlane = 0.3f;
  // Checked after near, on which it depends: near 600 with far 100 gives far 1200, near 0.3 with
  // far 0 gives 1000.
  if (!(std::isfinite(p.farPlane) && p.farPlane > p.nearPlane))
    p.farPlane = std::max(p.nearPlane * 2.0f, 1000.0f);
  return p;
}

glm::mat4 ProjectionMatrix(const CameraParams& params, float aspect) {
  const CameraParams p = SanitizedCameraParams(params);
  if (!(std::isfinite(aspect) && aspect > 0.0f)) aspect = 1.0f;
  return glm::perspective(glm::radians(p.fovYDegrees), aspect, p.nearPlane, p.farPlane);
}

}  // namespace vl
