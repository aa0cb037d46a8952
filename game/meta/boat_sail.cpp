/*
 * Moves the object in its parent's space between the place it had at Awake and an offset place,
 * choosing the target anew each frame from an animator flag, so a change midway turns it round.
 */
#include "game/meta/boat_sail.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "game/toolkit/animator.h"

namespace game {
namespace {

bool ShowBoat(const Animator* animator) {
  static const int32_t kShowBoat = Animator::StringToHash("ShowBoat");
  return animator && animator->GetBool(kShowBoat);
}

}  // namespace

void BoatSail::Awake() {
  shore_ = transform().localPosition();
  transform().SetLocalPosition(shore_ + awayOffset);
}

// The tolerance is wider than the distance at which Update stops, so a boat at rest by the shore
// counts as arrived.
bool BoatSail::IsAtShore() const { return glm::distance(transform().localPosition(), shore_) < 1e-3f; }

void BoatSail::Update() {
  const glm::vec3 target = ShowBoat(_animator.Get()) ? shore_ : shore_ + awayOffset;
  const glm::vec3 at = transform().localPosition();
  const glm::vec3 left = target - at;
  const float distance = glm::length(left);
  if (distance < 1e-4f) return;
  const float step = speed * static_cast<float>(engine().time().deltaTime);
  // Landing on the target prevents overshoot: at speed 6 a 0.1 s frame covers 0.6 m, so 3 m left
  // shrinks by a fifth and 0.5 m left ends exactly there.
  transform().SetLocalPosition(step >= distance ? target : at + left * (step / distance));
}

VL_REGISTER(BoatSail) {
  vl::ComponentClass<BoatSail>("BoatSail")
      .Field("_animator", &BoatSail::_animator)
      .Field("awayOffset", &BoatSail::awayOffset)
      .Field("speed", &BoatSail::speed);
}

}  // namespace game
