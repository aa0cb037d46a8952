#include "game/digging/inner_cell.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/params.h"

namespace game {

void InnerCell::PutObjectInside(MeshParticleDummy* unit, bool makeChild) {
  innerObj = unit;
  isHaveInnerObject = unit != nullptr;
  if (unit && makeChild && cellObj) unit->transform().SetParent(&cellObj->transform(), true);
}

void InnerCell::RemoveInnerObj() {
  innerObj.Reset();
  isHaveInnerObject = false;
}

MeshParticleDummy* InnerCell::GetInnerObject() const { return innerObj.Get(); }

glm::vec3 InnerCell::position() const { return cellObj ? cellObj->transform().position() : glm::vec3(0.0f); }

bool InnerCell::GetIsCollidedWithTrans(const vl::Transform& other) {
  if (isCollidedWithSomething) return true;
  if (!cellObj) return false;
  const float limit = Params::Instance ? Params::Instance->collideDistWithGenCells : 1.92f;
  if (glm::distance(cellObj->transform().position(), other.position()) < limit)
    isCollidedWithSomething = true;
  return isCollidedWithSomething;
}

bool InnerCell::CheckCollisionForColliders(std::span<vl::Collider* const> colliders) {
  if (isCollidedWithSomething) return true;
  if (!cellObj) return false;
  const glm::vec3 p = cellObj->transform().position();
  for (vl::Collider* collider : colliders) {
    if (!collider || !collider->isActiveAndEnabled()) continue;
    const glm::vec3 q = collider->ClosestPoint(p);
    const glm::vec3 toPoint = q - p;
    // Inside (or on) the shape the closest point is the point itself: a zero vector counts as angle 0.
    if (glm::dot(toPoint, toPoint) < 1e-12f) {
      isCollidedWithSomething = true;
      continue;
    }
    // Outside a convex shape, q - p runs against the outward normal at q, while q - o runs with it for any
    // centre o inside the shape: the angle test below then never latches. The centre is the shape's own
    // (not the body's centre of mass, which for a cutting collider at the front of the vehicle lies behind
    // it and would latch the cells between the two).
    const glm::vec3 o = collider->ShapeWorldPose().position;
    if (glm::dot(q - o, toPoint) > 0.0f) isCollidedWithSomething = true;
  }
  return isCollidedWithSomething;
}

}  // namespace game
