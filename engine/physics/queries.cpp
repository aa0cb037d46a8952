// The static Physics queries: the active scene's PhysicsSystem does the work; no scene or no physics
// means nothing is found.
#include "engine/physics/queries.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace vl {

// World queries look up the active scene's PhysicsSystem afresh through Physics::Active(), pack
// the layer mask and trigger choice into one filter and forward the call. Layer names resolve
// through ActiveLayers() instead, which still has a table to read when no system exists.
// Physics::ClosestPoint uses neither and asks the collider directly.
Transform& RaycastHit::transform() const { return collider->transform(); }

// The result is not cached, so a change of active scene takes effect at the next query. Callers
// must test for nullptr, since the engine, the scene or the system may be absent.
PhysicsSystem* Physics::Active() {
  Engine* engine = Engine::Instance();
  Scene* scene = engine ? engine->activeScene() : nullptr;
  return scene ? scene->GetSystem<PhysicsSystem>() : nullptr;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem* s = Active();
  // With no system the && stops before the call, so `hit` keeps whatever the caller had in it.
  return s && s->Raycast(origin, direction, hit, maxDistance, {layerMask, triggers});
}

int Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  // Clearing before the lookup keeps hits of an earlier call from surviving when there is no
  // system and 0 is returned.
  hits.clear();
  PhysicsSystem* s = Active();
  return s ? s->RaycastAll(origin, direction, hits, maxDistance, {layerMask, triggers}) : 0;
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem* s = Active();
  return s && s->SphereCast(origin, radius, direction, hit, maxDistance, {layerMask, triggers});
}

int Physics::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, std::vector<RaycastHit>& hits,
                           float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  hits.clear();
  PhysicsSystem* s = Active();
  return s ? s->SphereCastAll(origin, radius, direction, hits, maxDistance, {layerMask, triggers}) : 0;
}

int Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           QueryTriggers triggers) {
  out.clear();
  PhysicsSystem* s = Active();
  return s ? s->OverlapSphere(center, radius, out, {layerMask, triggers}) : 0;
}

int Physics::OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> out, uint32_t layerMask,
                           QueryTriggers triggers) {
  // A span cannot be emptied, so old pointers stay in the buffer; only the first entries, up to
  // the returned count, belong to this query.
  PhysicsSystem* s = Active();
  return s ? s->OverlapSphere(center, radius, out, {layerMask, triggers}) : 0;
}

int Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, std::span<Collider*> out,
                        uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem* s = Active();
  return s ? s->OverlapBox(center, halfExtents, rotation, out, {layerMask, triggers}) : 0;
}

glm::vec3 Physics::ClosestPoint(glm::vec3 point, const Collider& collider) {
  return collider.ClosestPoint(point);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* s = Active()) s->SyncTransforms();
}

namespace {
const PhysicsLayers& ActiveLayers() {
  // Static because the function returns a reference, which must outlive the call.
  static const PhysicsLayers defaults;
  if (PhysicsSystem* s = Physics::Active()) return s->layers();
  // Reached without a physics system: a table registered with the engine wins over the defaults.
  if (Engine* e = Engine::Instance())
    if (const PhysicsLayers* l = e->Get<PhysicsLayers>()) return *l;
  return defaults;
}
}  // namespace

// Names are resolved at the time of the call; a stored mask is plain bits and does not follow a
// later change of table.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  return ActiveLayers().MaskOf(names);
}
int LayerMask::NameToLayer(std::string_view name) { return ActiveLayers().LayerIndex(name); }

}  // namespace vl
