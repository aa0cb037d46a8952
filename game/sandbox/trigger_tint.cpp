#include "game/sandbox/trigger_tint.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

void TriggerTint::Awake() {
  if (!target) target = gameObject().GetComponent<vl::MeshRenderer>();
  Apply();
}

// By the hierarchy rather than by the rigidbody: a vehicle's parts count as the vehicle whether or not they
// move with its body, and the answer for a collider is the same at its exit as at its enter.
bool TriggerTint::Counts(const vl::Collider& other) const {
  if (tag.empty()) return true;
  for (const vl::Transform* t = &other.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag(tag)) return true;
  return false;
}

void TriggerTint::OnTriggerEnter(vl::Collider& other) {
  if (!Counts(other)) return;
  ++inside_;
  Apply();
}

void TriggerTint::OnTriggerExit(vl::Collider& other) {
  if (!Counts(other) || inside_ == 0) return;
  --inside_;
  Apply();
}

void TriggerTint::Apply() {
  if (vl::MeshRenderer* r = target.Get()) r->color = occupied() ? activeColor : idleColor;
}

VL_REGISTER(TriggerTint) {
  vl::ComponentClass<TriggerTint>("TriggerTint")
      .Field("target", &TriggerTint::target)
      .Field("tag", &TriggerTint::tag)
      .Field("idleColor", &TriggerTint::idleColor)
      .Field("activeColor", &TriggerTint::activeColor);
}

}  // namespace game
