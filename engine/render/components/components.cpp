// The render components' small members and their registration with the type registry.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/render_environment.h"
#include "engine/render/components/render_system.h"
#include "engine/render/renderer.h"

namespace vl {

// --- Camera
// -------------------------------------------------------------------------------------------------

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  // The clamped values go into the view only; the authored fields keep what was set.
  v.params = SanitizedCameraParams({fieldOfView, nearClipPlane, farClipPlane});
  return v;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const {
  const CameraView v = view();
  // An empty screen counts as one pixel, so the aspect below never divides by zero.
  screen = glm::max(screen, glm::ivec2(1));
  const glm::mat4 viewMatrix = ViewMatrixFromPose(v.position, v.rotation);
  const glm::vec4 eye = viewMatrix * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(v.params, float(screen.x) / float(screen.y)) * eye;
  const float depth = -eye.z;  // the view matrix mirrors Z: in front of the camera is -Z in eye space
  // w is near zero for a point level with the camera, where the divide would blow up; only the
  // depth is of use then.
  if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps -1..1 to pixels, with y flipped to run down from the top: on a 200 by 100 screen, ndc
  // (0.5, 0.5) gives x 150 and y 25.
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, depth};
}

Camera* Camera::Main(const Scene& scene) {
  // Only looks the system up, so asking for the main camera doesn't create one.
  const RenderSystem* s = scene.GetSystem<RenderSystem>();
  return s ? s->mainCamera() : nullptr;
}

// Ensure makes the system when the scene has none yet; OnDisable only looks it up, since without a
// system there is no list to leave. The components below follow the same pattern.
void Camera::OnEnable() { RenderSystem::Ensure(scene()).Add(*this); }
void Camera::OnDisable() {
  if (RenderSystem* s = scene().GetSystem<RenderSystem>()) s->Remove(*this);
}

// --- Light
// --------------------------------------------------------------------------------------------------

DirectionalLight Light::directional() const {
  DirectionalLight d;
  d.direction = transform().forward();
  d.color = color;
  // A NaN or infinite intensity turns the light off instead of spreading into the frame.
  d.intensity = std::isfinite(intensity) ? intensity : 0.0f;
  return d;
}

void Light::OnEnable() { RenderSystem::Ensure(scene()).Add(*this); }
void Light::OnDisable() {
  if (RenderSystem* s = scene().GetSystem<RenderSystem>()) s->Remove(*this);
}

// --- RenderEnvironment
// --------------------------------------------------------------------------------------

RenderSettings RenderEnvironment::settings() const {
  // Copied out on each call, and RenderSystem::Render calls this for the environment in use, so
  // edited fields show in the next frame.
  RenderSettings s;
  s.sky.mode = skyMode;
  s.sky.color = skyColor;
  s.sky.top = skyTop;
  s.sky.bottom = skyBottom;
  s.fog.enabled = fogEnabled;
  s.fog.color = fogColor;
  s.fog.start = fogStart;
  s.fog.end = fogEnd;
  s.ambient = ambient;
  return s;
}

void RenderEnvironment::OnEnable() { RenderSystem::Ensure(scene()).Add(*this); }
void RenderEnvironment::OnDisable() {
  if (RenderSystem* s = scene().GetSystem<RenderSystem>()) s->Remove(*this);
}

// --- MeshRenderer
// -------------------------------------------------------------------------------------------

MeshHandle MeshRenderer::ResolveMesh(Renderer& renderer) const {
  return customMesh_.valid() ? customMesh_ : renderer.BuiltinMesh(mesh);
}

MaterialHandle MeshRenderer::ResolveMaterial(Renderer& renderer) const {
  // With a custom material, transparent and lit aren't consulted; color is submitted separately
  // either way.
  return customMaterial_.valid() ? customMaterial_ : renderer.BuiltinMaterial(transparent, lit);
}

void MeshRenderer::OnEnable() { RenderSystem::Ensure(scene()).Add(*this); }
void MeshRenderer::OnDisable() {
  if (RenderSystem* s = scene().GetSystem<RenderSystem>()) s->Remove(*this);
}

}  // namespace vl
