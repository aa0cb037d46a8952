// Queries: Bullet's broadphase finds the candidate objects, then each candidate collider is tested exactly
// with the shape functions of shape.h. Bullet's own ray and convex casts work on margins and converge to a
// tolerance; the analytic tests give exact distances and normals for every primitive we have.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/physics/world_impl.h"

namespace vl {

using physics_detail::ColliderSlot;

namespace {

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

// One NaN or infinite component is enough to reject the vector; the entry points use this so such
// values never reach the broadphase or the shape tests.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Ray {
  glm::vec3 origin;
  glm::vec3 dir;  // unit
  float length;
};

// False for a ray that can find nothing: zero or non-finite direction, non-positive or NaN length.
bool PrepareRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, Ray& ray) {
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
  const float len = std::sqrt(glm::dot(direction, direction));
  if (!(len > 1.0e-12f)) return false;
  // An infinite maxDistance gets this far and is capped here. Since dir is unit, lengths and hit
  // distances are in world units whatever the caller's scale: direction (0, 0, 2) with maxDistance
  // 5 becomes dir (0, 0, 1) and length 5.
  ray = {origin, direction / len, std::min(maxDistance, physics_detail::kMaxQueryDistance)};
  return true;
}

bool Visible(const ColliderSlot& c, const QueryFilter& f) {
  // Bit n of the mask admits layer n: mask 8 (binary 1000) admits layer 3 and nothing else.
  if (!((f.layerMask >> c.layer) & 1u)) return false;
  return !(c.trigger && f.triggers == QueryTriggers::Ignore);
}

// Calls `fn(colliderSlot)` for every collider of every broadphase object the ray or box reaches. A body
// with many colliders (a holder with a welded pile) offers only those whose bounds meet the query's box
// (queryMin, queryMax, in world space), found through its compound's tree.
template <class Fn>
struct ColliderVisitor final : btBroadphaseRayCallback {
  static constexpr size_t kTreeFrom = 16;  // children; below this every one is tested

  ColliderVisitor(const PhysicsWorld::Impl& w, Fn& fn) : world(w), visit(fn) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // A non-negative second index marks a trigger object and is itself the collider slot.
    // Otherwise the first index names the body slot, and the body lists its colliders.
    const int trigger = o->getUserIndex2();
    if (trigger >= 0) {
      visit(static_cast<uint32_t>(trigger));
      // Returning true keeps the traversal going, so no candidate cuts the search short; choosing
      // the nearest hit is left to the visit function.
      return true;
    }
    const physics_detail::BodySlot& b = world.bodies[o->getUserIndex()];
    const btDbvt* tree = b.compound ? b.compound->getDynamicAabbTree() : nullptr;
    // A short list is visited whole, without looking at the query box, so visit must not assume
    // that a collider's bounds meet it.
    if (!tree || b.childCollider.size() < kTreeFrom) {
      for (uint32_t c : b.childCollider) visit(c);
      return true;
    }
    // The query's box in the compound's frame: its centre moved, its half extents through |R^T|.
    const btTransform& x = o->getWorldTransform();
    const btVector3 centre = x.invXform((queryMin + queryMax) * 0.5f);
    const btVector3 half = (queryMax - queryMin) * 0.5f;
    // Taking absolute values makes the local box enclose the rotated one. With the body turned 90
    // degrees about Y, half extents (1, 2, 3) become (3, 2, 1). At other angles the box is looser,
    // which only adds candidates for the exact test.
    const btMatrix3x3 r = x.getBasis().transpose().absolute();
    const btVector3 localHalf(r[0].dot(half), r[1].dot(half), r[2].dot(half));
    struct Leaves final : btDbvt::ICollide {
      Leaves(const physics_detail::BodySlot& s, Fn& f) : slot(s), fn(f) {}
      void Process(const btDbvtNode* leaf) override {
        // The leaf carries the child's index in the compound, so childCollider must stay in the
        // same order as the compound's children, or the wrong collider would be tested.
        const int child = leaf->dataAsInt;
        if (child >= 0 && child < static_cast<int>(slot.childCollider.size())) fn(slot.childCollider[child]);
      }
      const physics_detail::BodySlot& slot;
      Fn& fn;
    } leaves(b, visit);
    tree->collideTV(tree->m_root, btDbvtVolume::FromMM(centre - localHalf, centre + localHalf), leaves);
    return true;
  }
  const PhysicsWorld::Impl& world;
  // Held by reference, as is the world, so the callable must outlive the visitor; the queries keep
  // both on the stack for one call.
  Fn& visit;
  // Until a query narrows it, the box spans practically everything, so no child is filtered out.
  btVector3 queryMin{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  btVector3 queryMax{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
};

template <class Fn>
void SweepBroadphase(PhysicsWorld::Impl& w, const Ray& ray, float radius, Fn& fn) {
  ColliderVisitor<Fn> visitor(w, fn);
  for (int i = 0; i < 3; ++i) {
    // An axis the ray does not move along gets a huge inverse instead of a division by zero.
    // Negative zero also compares equal to 0, so it takes the same positive value and its sign
    // flag stays clear.
    visitor.m_rayDirectionInverse[i] = ray.dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / ray.dir[i];
    visitor.m_signs[i] = visitor.m_rayDirectionInverse[i] < 0.0f;
  }
  // The inverses come from a unit direction, so the traversal's parameter is a distance and the
  // ray's length is its limit.
  visitor.m_lambda_max = ray.length;
  const btVector3 grow(radius, radius, radius);
  const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + ray.dir * ray.length);
  // World box round the whole swept path, used only to pick children inside large compounds. From
  // the origin along +X for 10 with radius 1 it runs from (-1, -1, -1) to (11, 1, 1).
  visitor.queryMin = from;
  visitor.queryMin.setMin(to);
  visitor.queryMax = from;
  visitor.queryMax.setMax(to);
  visitor.queryMin -= grow;
  visitor.queryMax += grow;
  // Bullet widens the bounds it tests by these extents, so a thin ray stands in for the moving
  // sphere. A radius of 0 leaves them as they are.
  w.broadphase->rayTest(Bt(ray.origin), Bt(ray.origin + ray.dir * ray.length), visitor, -grow, grow);
}

// Equal distances are settled by collider id, so the result does not depend on the order in which
// the broadphase reports objects.
bool HitLess(const PhysicsWorld::Impl& w, const RayHit& x, const RayHit& y) {
  if (x.distance != y.distance) return x.distance < y.distance;
  return w.colliders[x.collider.index].id < w.colliders[y.collider.index].id;
}

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
                           QueryFilter filter) const {
  Ray ray;
  if (!PrepareRay(origin, direction, maxDistance, ray)) return false;
  Impl& w = *impl_;
  w.Flush();
  bool found = false;
  auto test = [&](uint32_t slot) {
    const ColliderSlot& c = w.colliders[slot];
    if (!Visible(c, filter)) return;
    RayHit h;
    if (!RaycastShape(c.shape, w.ColliderWorldPose(c), ray.origin, ray.dir, ray.length, h.distance, h.normal))
      return;
    h.collider = w.ColliderHandleOf(slot);
    h.body = w.BodyHandleOf(c.body);
    h.point = ray.origin + ray.dir * h.distance;
    // hit doubles as the best so far; found guards the comparison, because before the first hit it
    // still holds whatever the caller left there. When nothing is hit it is left unwritten.
    if (!found || HitLess(w, h, hit)) hit = h;
    found = true;
  };
  SweepBroadphase(w, ray, 0.0f, test);
  return found;
}

int PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             std::vector<RayHit>& hits, QueryFilter filter) const {
  // Cleared before the ray is checked, so a rejected ray also leaves an empty list rather than the
  // results of an earlier call.
  hits.clear();
  Ray ray;
  if (!PrepareRay(origin, direction, maxDistance, ray)) return 0;
  Impl& w = *impl_;
  w.Flush();
  auto test = [&](uint32_t slot) {
    const ColliderSlot& c = w.colliders[slot];
    if (!Visible(c, filter)) return;
    RayHit h;
    if (!RaycastShape(c.shape, w.ColliderWorldPose(c), ray.origin, ray.dir, ray.length, h.distance, h.normal))
      return;
    h.collider = w.ColliderHandleOf(slot);
    h.body = w.BodyHandleOf(c.body);
    h.point = ray.origin + ray.dir * h.distance;
    hits.push_back(h);
  };
  SweepBroadphase(w, ray, 0.0f, test);
  std::sort(hits.begin(), hits.end(), [&](const RayHit& x, const RayHit& y) { return HitLess(w, x, y); });
  return static_cast<int>(hits.size());
}

bool PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                              RayHit& hit, QueryFilter filter) const {
  Ray ray;
  // The negated comparison also rejects a NaN radius. Zero is allowed and sweeps a point.
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !PrepareRay(origin, direction, maxDistance, ray))
    return false;
  Impl& w = *impl_;
  w.Flush();
  bool found = false;
  auto test = [&](uint32_t slot) {
    const ColliderSlot& c = w.colliders[slot];
    if (!Visible(c, filter)) return;
    RayHit h;
    // Only a plain Hit counts here, while SphereCastAll drops only Miss. A collider with any other
    // result is therefore listed there but can never be the answer here.
    if (SphereCastShape(c.shape, w.ColliderWorldPose(c), ray.origin, radius, ray.dir, ray.length, h.distance,
                        h.point, h.normal) != SweepResult::Hit)
      return;
    h.collider = w.ColliderHandleOf(slot);
    h.body = w.BodyHandleOf(c.body);
    if (!found || HitLess(w, h, hit)) hit = h;
    found = true;
  };
  SweepBroadphase(w, ray, radius, test);
  return found;
}

int PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                std::vector<RayHit>& hits, QueryFilter filter) const {
  hits.clear();
  Ray ray;
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !PrepareRay(origin, direction, maxDistance, ray))
    return 0;
  Impl& w = *impl_;
  w.Flush();
  auto test = [&](uint32_t slot) {
    const ColliderSlot& c = w.colliders[slot];
    if (!Visible(c, filter)) return;
    RayHit h;
    if (SphereCastShape(c.shape, w.ColliderWorldPose(c), ray.origin, radius, ray.dir, ray.length, h.distance,
                        h.point, h.normal) == SweepResult::Miss)
      return;
    h.collider = w.ColliderHandleOf(slot);
    h.body = w.BodyHandleOf(c.body);
    hits.push_back(h);
  };
  SweepBroadphase(w, ray, radius, test);
  std::sort(hits.begin(), hits.end(), [&](const RayHit& x, const RayHit& y) { return HitLess(w, x, y); });
  return static_cast<int>(hits.size());
}

namespace {

// Every visible collider whose shape `overlaps` says touches the query, among those the broadphase finds
// in the query's world box (queryMin, queryMax), in collider id order up to out.size().
template <class Overlaps>
int OverlapQuery(PhysicsWorld::Impl& w, btVector3 queryMin, btVector3 queryMax, std::span<ColliderHandle> out,
                 const QueryFilter& filter, const Overlaps& overlaps) {
  w.Flush();
  // The buffer belongs to the world and keeps its capacity between calls, so overlaps must not
  // start another overlap query on the same world: that would clear the list being filled.
  auto& found = w.scratchOverlaps;
  found.clear();
  auto test = [&](uint32_t slot) {
    const ColliderSlot& c = w.colliders[slot];
    if (!Visible(c, filter)) return;
    if (overlaps(c.shape, w.ColliderWorldPose(c))) found.emplace_back(c.id, w.ColliderHandleOf(slot));
  };
  ColliderVisitor<decltype(test)> visitor(w, test);
  visitor.queryMin = queryMin;
  visitor.queryMax = queryMax;
  // The ray callback type derives from Bullet's box callback, so the same visitor serves here; its
  // ray fields stay unset because a box test does not read them.
  w.broadphase->aabbTest(visitor.queryMin, visitor.queryMax, visitor);
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // Sorting comes before the cut, so a short buffer gets the lowest ids: with 5 found and room for
  // 3, the first three are written and 3 is returned. A completely filled buffer may mean there
  // were more.
  const size_t n = std::min(found.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = found[i].second;
  return static_cast<int>(n);
}

}  // namespace

int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::span<ColliderHandle> out,
                                QueryFilter filter) const {
  if (!Finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  const btVector3 grow(radius, radius, radius);
  return OverlapQuery(*impl_, Bt(center) - grow, Bt(center) + grow, out, filter,
                      [&](const ShapeDesc& shape, const Pose& pose) {
                        return SphereOverlapsShape(shape, pose, center, radius);
                      });
}

int PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                             std::span<ColliderHandle> out, QueryFilter filter) const {
  const bool sane = Finite(center) && Finite(halfExtents) && std::isfinite(rotation.w) &&
                    Finite({rotation.x, rotation.y, rotation.z});
  if (!sane || !(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f)) return 0;
  const float len = glm::length(rotation);
  // A quaternion too short to normalise gives no result; any other is scaled to unit length, so
  // (2, 0, 0, 0) acts as the identity.
  if (!(len > 1.0e-6f)) return 0;
  const Pose box{center, rotation / len};
  // ShapeDesc::Box takes full sizes, hence the doubling, while BoxOverlapsShape takes the halves.
  // The bounds enclose the turned box: half extents of 1 turned 45 degrees about Y reach about
  // 1.41 along X and Z.
  const Bounds reach = ShapeBounds(ShapeDesc::Box(halfExtents * 2.0f), box);
  return OverlapQuery(*impl_, Bt(reach.min), Bt(reach.max), out, filter,
                      [&](const ShapeDesc& shape, const Pose& pose) {
                        return BoxOverlapsShape(shape, pose, box, halfExtents);
                      });
}

}  // namespace vl
