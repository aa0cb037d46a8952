#pragma once
// TriggerTint: colours a mesh while something of the right tag is inside the trigger collider on this
// object. It counts enters and exits of colliders whose object or one of its parents carries `tag` (a
// vehicle's blade counts as the vehicle), so two such bodies keep it lit until both have left. The physics
// system ends the contacts of a collider that is disabled, deactivated or destroyed with an exit, so the
// count does not go stale; while TriggerTint itself is disabled it hears nothing and keeps its count.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class MeshRenderer;
}

namespace game {

class TriggerTint final : public vl::Component {
 public:
  // Authored.
  vl::Ref<vl::MeshRenderer> target;  // what changes colour; null = the MeshRenderer on this object
  std::string tag = "Player";        // what counts; "" = anything
  glm::vec4 idleColor{0.25f, 0.6f, 1.0f, 0.35f};   // RGBA 0..1 while empty
  glm::vec4 activeColor{1.0f, 0.7f, 0.15f, 0.5f};  // while occupied

  int insideCount() const { return inside_; }
  bool occupied() const { return inside_ > 0; }

  void Awake() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  bool Counts(const vl::Collider& other) const;
  void Apply();

  int inside_ = 0;
};

}  // namespace game
