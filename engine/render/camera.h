#pragma once
// Perspective camera maths. The engine's frame is left-handed: +X right, +Y up, +Z forward (a Transform's
// forward()); the view matrix mirrors Z so that OpenGL's right-handed clip space shows +X on the right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vl {

struct CameraParams {
  float fovYDegrees = 60.0f;  // vertical field of view, clamped to 1..179
  float nearPlane = 0.3f;     // metres, > 0
  float farPlane = 1000.0f;   // metres, > nearPlane
};

// Where the camera is and what lens it has: everything a frame needs to build its matrices.
struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the camera looks along rotation * +Z
  CameraParams params;
};

// World to view. Non-finite inputs give the identity pose rather than a NaN matrix.
glm::mat4 ViewMatrixFromPose(const glm::vec3& position, const glm::quat& rotation);

// View to clip for aspect = width / height (a non-positive or NaN aspect is taken as 1). Out-of-range params
// are clamped as documented on CameraParams.
glm::mat4 ProjectionMatrix(const CameraParams& params, float aspect);

// params with its values clamped into their valid ranges.
CameraParams SanitizedCameraParams(const CameraParams& params);

}  // namespace vl
