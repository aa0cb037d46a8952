// The physics components and records as data files name them.
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"

namespace vl {

// Each entry ties a string to a member pointer. Renaming a member breaks the build here, while
// changing a string compiles and leaves existing data files with the old name.
VL_REGISTER(PhysicsTypes) {
  // The names are listed by hand, so a new ForceMode value needs its own entry to be usable by
  // name.
  RegisterEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                        {"Acceleration", ForceMode::Acceleration},
                                        {"Impulse", ForceMode::Impulse},
                                        {"VelocityChange", ForceMode::VelocityChange}});

  Record<PhysicsLayerPair>("PhysicsLayerPair")
      .Field("first", &PhysicsLayerPair::first)
      .Field("second", &PhysicsLayerPair::second);
  Record<PhysicsLayerTable>("PhysicsLayerTable")
      .Field("names", &PhysicsLayerTable::names)
      .Field("ignoredPairs", &PhysicsLayerTable::ignoredPairs);

  // Only the authored fields are listed. Runtime state such as the handle, the weld holder and the
  // move target stays out, as it belongs to a live body.
  ComponentClass<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezePositionX", &Rigidbody::freezePositionX)
      .Field("freezePositionY", &Rigidbody::freezePositionY)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
      .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
      .Field("centerOfMass", &Rigidbody::centerOfMass);

  // Fields shared by the shapes are registered once here, and the four shapes below refer to them
  // through Base<Collider>().
  ComponentClass<Collider>("Collider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
  ComponentClass<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
  ComponentClass<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
  // In shape.cpp a capsule's height is the full one, round ends included, and is raised to twice
  // the radius when shorter.
  ComponentClass<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
  // A plane has a thickness because shape.cpp handles it as a box, not as an endless surface.
  ComponentClass<PlaneCollider>("PlaneCollider")
      .Base<Collider>()
      .Field("size", &PlaneCollider::size)
      .Field("thickness", &PlaneCollider::thickness);
}

}  // namespace vl
