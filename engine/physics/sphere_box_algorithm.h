#pragma once
// SphereBoxAlgorithm: the contact between a sphere and a box, in closed form.
//
// Bullet's default configuration sends sphere-box pairs through its general convex algorithm (GJK, and EPA
// once they overlap), which was most of a frame with a few hundred sand pieces resting on the ground and in
// the shovel. The closest point on a box to a sphere's centre is a clamp, so one contact costs a few dozen
// operations. A centre inside the box is pushed out through the nearest face.
//
// RegisterSphereBoxAlgorithm installs it for both orders (sphere-box and box-sphere) on a dispatcher; the
// create function must outlive it.
#include <btBulletCollisionCommon.h>

namespace vl::physics_detail {

struct SphereBoxCreateFunc final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;
};

void RegisterSphereBoxAlgorithm(btCollisionDispatcher& dispatcher, SphereBoxCreateFunc& create);

// The closest contact of a sphere's centre with a box (pose, half extents), as Bullet reports it
// with the box as the second body: the normal points from the box towards the sphere, the point is on the
// box's surface, and the distance (from the centre) is negative while the centre is inside.
struct SphereBoxContact {
  btVector3 normal;
  btVector3 pointOnBox;
  btScalar distance;
};
SphereBoxContact ClosestSphereBoxContact(const btVector3& centre, const btTransform& box,
                                         const btVector3& halfExtents);

}  // namespace vl::physics_detail
