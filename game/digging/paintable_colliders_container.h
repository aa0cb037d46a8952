#pragma once
// PaintableCollidersContainer: the colliders that outline a sand plane. The cutting contact finds the planes
// near the vehicle by them. An authored empty list is filled at creation with every collider among the
// component's children (inactive ones included), in the order found.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Collider;
}

namespace game {

class PaintableCollidersContainer : public vl::Component {
 public:
  std::vector<vl::Ref<vl::Collider>> Colliders;

  void Awake() override;
};

}  // namespace game
