/*
 * Forwards a component's calls to its owner and the owner's scene, which carries out enabling,
 * disabling and routines.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace vl {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a component not yet awoken keeps the choice without a call to
  // the scene. On an inactive object, enabling changes just the flag, while disabling still
  // reaches the scene.
  if (!awoken_ || destroyNotified_ || scene().isConstructing()) return;
  if (enabled && owner_->activeInHierarchy())
    scene().Enable(*this);
  else if (!enabled)
    scene().Disable(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  if (destroyNotified_ || !isActiveAndEnabled()) return 0;  // an inactive owner could never be resumed
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { scene().routines().Stop(id); }

void Component::StopAllRoutines() { scene().routines().StopAllOwnedBy(this); }

}  // namespace vl
