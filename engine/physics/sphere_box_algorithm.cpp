/*
 * Finds sphere-box contacts with a clamp in the box's frame and feeds them to Bullet's dispatcher.
 * Once registered for both orders, the create function builds one algorithm object per pair in the
 * dispatcher's memory. Bullet then calls processCollision, which sorts out which body is the
 * sphere, asks ClosestSphereBoxContact for the contact of the centre, and turns it into a contact
 * of the surfaces in the order Bullet passed the bodies.
 */
#include "engine/physics/sphere_box_algorithm.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>

namespace vl::physics_detail {

namespace {

constexpr btScalar kOnSurface = btScalar(1.0e-6);  // metres: a centre this close to the box counts as inside

class SphereBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(info, a, b), manifold_(info.m_manifold) {}

  ~SphereBoxAlgorithm() override {
    // A manifold handed in through the construction info belongs to its supplier; only one fetched
    // here is given back.
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      ownManifold_ = true;
    }
    out->setPersistentManifold(manifold_);

    const bool sphereFirst = a->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* sphereWrap = sphereFirst ? a : b;
    const btCollisionObjectWrapper* boxWrap = sphereFirst ? b : a;
    const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btScalar radius = sphere->getRadius();
    // Poses come from the wrappers, not the collision objects: for a child of a compound only the
    // wrapper holds the child's own pose.
    const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
    const SphereBoxContact c =
        ClosestSphereBoxContact(centre, boxWrap->getWorldTransform(), box->getHalfExtentsWithMargin());
    // From the centre to the sphere's surface: a centre 0.4 from the box with radius 0.5 gives
    // -0.1, a 0.1 overlap.
    const btScalar depth = c.distance - radius;
    // The result keeps only points within the manifold's breaking distance, like every other algorithm.
    if (sphereFirst) {
      out->addContactPoint(c.normal, c.pointOnBox, depth);
    } else {
      // The second body is the sphere: the normal points from it towards the box, the point is on it.
      out->addContactPoint(-c.normal, centre - c.normal * radius, depth);
    }
    if (ownManifold_) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1.0);  // no continuous collision
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
};

}  // namespace

SphereBoxContact ClosestSphereBoxContact(const btVector3& centre, const btTransform& box,
                                         const btVector3& half) {
  const btVector3 p = box.invXform(centre);
  btVector3 q(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
              btClamped(p.z(), -half.z(), half.z()));
  const btVector3 d = p - q;
  const btScalar len2 = d.length2();
  btVector3 normal;
  btScalar distance;
  // Below the threshold d is too short to give a reliable direction, so the face search takes
  // over. With half extents of 1, a centre at (0, 1.5, 0) gives q = (0, 1, 0), distance 0.5 and
  // normal +Y.
  if (len2 > kOnSurface * kOnSurface) {
    distance = std::sqrt(len2);
    normal = d / distance;
  } else {
    // Inside (or on the surface): out through the face that is nearest.
    int axis = 0;
    // For p = (0.2, -0.9, 0) and half extents of 1 the gaps are 0.8, 0.1 and 1: axis 1 wins, the
    // normal is -Y, q = (0.2, -1, 0) and the distance -0.1. Equal gaps keep the lower axis.
    btScalar least = half[0] - std::fabs(p[0]);
    for (int i = 1; i < 3; ++i) {
      const btScalar gap = half[i] - std::fabs(p[i]);
      if (gap < least) {
        least = gap;
        axis = i;
      }
    }
    // A coordinate of exactly zero counts as positive, so the normal always has unit length.
    const btScalar sign = p[axis] < btScalar(0) ? btScalar(-1) : btScalar(1);
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    q = p;
    q[axis] = sign * half[axis];
    distance = -least;
  }
  return {box.getBasis() * normal, box(q), distance};
}

btCollisionAlgorithm* SphereBoxCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  // The dispatcher owns this memory and frees it after running the destructor, hence placement
  // new.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
  return new (memory) SphereBoxAlgorithm(info, a, b);
}

void RegisterSphereBoxAlgorithm(btCollisionDispatcher& dispatcher, SphereBoxCreateFunc& create) {
  // One function serves both orders: the algorithm finds the sphere by its shape type.
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &create);
}

}  // namespace vl::physics_detail
