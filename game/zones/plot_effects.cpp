/*
 * Removes win-locked barriers and tweens the position and scale of plot objects. Each mover holds
 * one tween and kills it before starting the next, so two tweens of the same mover never pull at
 * the object together. The tweens are linked to their component, and completion callbacks run from
 * the tween's own completion.
 */
#include "game/zones/plot_effects.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"
#include "game/ground/player_stats.h"

namespace game {

// Only ever sets isUnlocked, so the unlock is final. With unlockCount 3, two wins leave the
// barrier and the third removes it.
void ObjectLocker::CheckUnlock() {
  if (unlockType != OBJ_UNLOCK_TYPE::COMPLETED_LEVELS)
    throw std::logic_error("ObjectLocker: unlock type not implemented");
  if (PlayerStats::GetWinsCount() >= unlockCount) isUnlocked = true;
}

void ObjectLocker::Update() {
  if (!isCheckInUpdate) return;
  CheckUnlock();
  // The barrier hides with its own object, which ends its checks.
  if (isUnlocked && gameObject().activeSelf()) gameObject().SetActive(false);
}

void ProcPosChanger::ReplaceSmoothlyTo(const glm::vec3& target, std::function<void()> onComplete,
                                       float customDuration, bool isIgnorePrevMove) {
  // Taken before the check below, so a refused request also overwrites prevPos, with a point along
  // the running move.
  prevPos = transform().position();
  if (isMove && !isIgnorePrevMove) return;
  move_.Kill();
  isMove = true;
  const float duration = customDuration == 0.0f ? replaceDuration : customDuration;
  move_ = vl::TweenSystem::Of(scene()).Move(transform(), target, duration);
  onComplete_ = std::move(onComplete);
  move_.SetLink(*this).OnComplete([this] {
    // Moved out and cleared before the call, so a callback that stores a new onComplete_ does not
    // have it wiped or destroy itself while running.
    const std::function<void()> done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
    isMove = false;
  });
}

void ProcScaleChanger::Awake() {
  initScale = transform().localScale();
  rng_ = vl::RandomSource::Global().Next("ProcScaleChanger");
}

void ProcScaleChanger::OnDestroy() { scale_.Kill(); }

// A call on an object already shown drops onComplete without running it; HideSmoothly does the
// same for a hidden one.
void ProcScaleChanger::ShowSmoothly(std::function<void()> onComplete) {
  if (!isHidden) return;
  isHidden = false;
  scale_.Kill();
  // At the default 0.8 seconds the growth takes between 0.7 and 2.3 seconds, so objects shown
  // together finish at different times.
  scale_ = vl::TweenSystem::Of(scene()).Scale(transform(), initScale, showDuration + rng_.Range(-0.1f, 1.5f));
  scale_.SetLink(*this).OnComplete([done = std::move(onComplete)] {
    if (done) done();
  });
}

void ProcScaleChanger::HideSmoothly(std::function<void()> onComplete) {
  if (isHidden) return;
  isHidden = true;
  scale_.Kill();
  scale_ = vl::TweenSystem::Of(scene()).Scale(transform(), glm::vec3(0.0f), hideDuration);
  scale_.SetLink(*this).OnComplete([done = std::move(onComplete)] {
    if (done) done();
  });
}

VL_REGISTER(PlotEffects) {
  vl::RegisterEnum<OBJ_UNLOCK_TYPE>("OBJ_UNLOCK_TYPE",
                                    {{"COMPLETED_LEVELS", OBJ_UNLOCK_TYPE::COMPLETED_LEVELS}});
  vl::ComponentClass<ObjectLocker>("ObjectLocker")
      .Field("unlockType", &ObjectLocker::unlockType)
      .Field("unlockCount", &ObjectLocker::unlockCount)
      .Field("isCheckInUpdate", &ObjectLocker::isCheckInUpdate);
  vl::ComponentClass<ProcPosChanger>("ProcPosChanger")
      .Field("replaceDuration", &ProcPosChanger::replaceDuration);
  vl::ComponentClass<ProcScaleChanger>("ProcScaleChanger")
      .Field("showDuration", &ProcScaleChanger::showDuration)
      .Field("hideDuration", &ProcScaleChanger::hideDuration);
}

}  // namespace game
