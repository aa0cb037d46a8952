/*
 * Stamps decals onto paintable surfaces, found either by a ray cast down from a position or from a
 * hit the caller already has. Both ways copy the decal, apply the requested color and scale,
 * resolve the surface through PaintableOf and pass the stamp to its Paint. The ray version also
 * updates a sand plane's shadow layers, while the hit version also accepts spheres. Callers reach
 * the component through Instance, which is set in Awake and cleared in OnDestroy.
 */
#include "game/digging/vehicle/paint_manager.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/components/paintable_sphere.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/toolkit/component_registry.h"

namespace game {

PaintManager* PaintManager::Instance = nullptr;

namespace {
constexpr float kRayLift = 1.0f;    // metres above the paint position the ray starts
constexpr float kRayLength = 8.0f;  // metres it reaches down

// A rotation whose +Z is `forward`; straight-down forwards take world +Z as their up.
glm::quat LookAlong(glm::vec3 forward) {
  // A near-zero vector cannot be normalized, so it falls back to facing down.
  if (glm::dot(forward, forward) < 1e-12f) forward = glm::vec3(0, -1, 0);
  forward = glm::normalize(forward);
  // Up must not be parallel to forward, or no unique rotation exists. The usual up (0, 1, 0) would
  // be parallel when painting flat ground, where forward is (0, -1, 0).
  const glm::vec3 up = std::abs(forward.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return vl::LookRotation(forward, up);
}
}  // namespace

// Tries the plane's main renderer first, then a renderer on its shadows object, then one on the
// hit object. The last step also serves plane colliders whose links are unset.
vl::PaintableRenderer* PaintableOf(const vl::Collider& hit) {
  const vl::GameObject& go = hit.gameObject();
  if (auto* planeCollider = ComponentRegistry<PaintableResourcePlaneCollider>::Find(go)) {
    if (PaintableResourcePlaneShadowsBase* shadows = planeCollider->paintableResourcePlaneShadowsBase.Get()) {
      if (vl::PaintableRenderer* main = shadows->mainMeshRenderer.Get()) return main;
      if (auto* own = shadows->gameObject().GetComponent<vl::PaintableRenderer>()) return own;
    }
  }
  return go.GetComponent<vl::PaintableRenderer>();
}

uint32_t PaintManager::PaintableMask() {
  static const uint32_t mask = [] {
    const int layer = vl::LayerMask::NameToLayer("Paintable");
    // Layer 3, for example, gives 1 << 3 = 8; a negative index must not reach the shift.
    return layer < 0 ? vl::kAllLayers : (1u << layer);
  }();
  return mask;
}

int PaintManager::DrawDecalInPosition(const vl::Decal& decal, const glm::vec3& position,
                                      const glm::vec4& color, uint32_t mask, const glm::vec3& scale,
                                      const glm::vec3& rotation, int priority) {
  vl::PhysicsSystem* physics = scene().GetSystem<vl::PhysicsSystem>();
  if (!physics) return 0;
  const glm::vec3 origin = position + glm::vec3(0.0f, kRayLift, 0.0f);
  // Nearest first; the vehicle's own colliders and loose pieces above the ground are passed over.
  physics->RaycastAll(origin, glm::vec3(0, -1, 0), hits_, kRayLength, {mask, vl::QueryTriggers::Ignore});
  for (const vl::RaycastHit& hit : hits_) {
    vl::PaintableRenderer* surface = hit.collider ? PaintableOf(*hit.collider) : nullptr;
    // A hit that cannot be painted does not block the ray; the next one down is tried.
    if (!surface) continue;
    vl::Decal stamp = decal;
    stamp.color = color;
    stamp.scale = decal.scale * scale;
    // On flat ground with normal (0, 1, 0), a rotation of (0, 0, 1) gives the forward (0, -1, 1),
    // tilted 45 degrees from straight down.
    const int texels = surface->Paint(hit.point, LookAlong(rotation - hit.normal), stamp, priority);
    // Counts the stamp even if Paint reports 0 texels, and the first paintable surface ends the
    // search either way.
    ++painted_;
    if (auto* planeCollider =
            ComponentRegistry<PaintableResourcePlaneCollider>::Find(hit.collider->gameObject()))
      if (PaintableResourcePlaneShadowsBase* shadows = planeCollider->paintableResourcePlaneShadowsBase.Get())
        shadows->CopyTextureToInnerPlanes();
    return texels;
  }
  return 0;
}

int PaintManager::DrawDecalOnHit(const vl::Decal& decal, const vl::RaycastHit& hit, const glm::vec4& color,
                                 const glm::vec3& scale, int priority) {
  if (!hit.collider) return 0;
  vl::Decal stamp = decal;
  stamp.color = color;
  stamp.scale = decal.scale * scale;
  const glm::quat facing = LookAlong(-hit.normal);
  int texels = 0;
  // The sphere is tested first, so it wins over a PaintableRenderer on the same object.
  if (auto* ball = hit.collider->gameObject().GetComponent<vl::PaintableSphere>())
    texels = ball->Paint(hit.point, facing, stamp, priority);
  else if (vl::PaintableRenderer* surface = PaintableOf(*hit.collider))
    texels = surface->Paint(hit.point, facing, stamp, priority);
  else
    return 0;
  ++painted_;
  return texels;
}

void PaintManager::Awake() {
  Instance = this;
  hits_.reserve(256);  // the ray down may cross a heap of pieces on its way to the ground
}

void PaintManager::OnDestroy() {
  // A newer manager may have taken over Instance already, and its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(PaintManager) {
  vl::RegisterEnum<vl::DecalShape>("DecalShape",
                                   {{"Circle", vl::DecalShape::Circle}, {"Square", vl::DecalShape::Square}});
  vl::RegisterEnum<vl::DecalBlend>("DecalBlend",
                                   {{"Paint", vl::DecalBlend::Paint}, {"Erase", vl::DecalBlend::Erase}});
  vl::Record<vl::Decal>("Decal")
      .Field("shape", &vl::Decal::shape)
      .Field("blend", &vl::Decal::blend)
      .Field("color", &vl::Decal::color)
      .Field("scale", &vl::Decal::scale)
      .Field("softness", &vl::Decal::softness);
  vl::ComponentClass<PaintManager>("PaintManager")
      .Field("decalTransparent", &PaintManager::decalTransparent)
      .Field("decalBackTransparent", &PaintManager::decalBackTransparent)
      .Field("decalSphereBrush", &PaintManager::decalSphereBrush);
}

}  // namespace game
