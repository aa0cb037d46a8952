/*
 * Shows or hides each figure from its isUnlocked flag and chooses a worker's walk animation.
 * Unlock and SetIsCarrying only set flags; Update reads them, so a change appears at the next
 * Update.
 */
#include "game/zones/zone_units.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/animator.h"
#include "game/zones/move_by_path.h"

namespace game {
namespace {

void Show(vl::GameObject* object, bool shown) {
  // Unset references are skipped, and SetActive is called only on a real change.
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void UnitWorker::Update() {
  Show(modelTrans.Get(), isUnlocked);
  Show(anchoredSandStack.Get(), isUnlocked);
  if (!isUnlocked) return;
  const MoveByPath* mover = moveByPath.Get();
  Animator* a = animator.Get();
  // A standing worker is given no new state here.
  if (mover && a && mover->IsMoving()) {
    const char* state = isCarrying ? kWalkCarrying : kWalkEmpty;
    // Playing a state that is already running would restart it every frame, so it is tested first.
    if (!a->IsInState(state)) a->Play(state);
  }
}

void UnitCleaner::Update() { Show(modelTrans.Get(), isUnlocked); }

VL_REGISTER(ZoneUnits) {
  vl::ComponentClass<Unit>("Unit").Field("animator", &Unit::animator);
  vl::ComponentClass<UnitWorker>("UnitWorker")
      .Base<Unit>()
      .Field("moveByPath", &UnitWorker::moveByPath)
      .Field("anchoredSandStack", &UnitWorker::anchoredSandStack)
      .Field("modelTrans", &UnitWorker::modelTrans)
      .Field("grabToPathTrans", &UnitWorker::grabToPathTrans)
      .Field("goBackPathTrans", &UnitWorker::goBackPathTrans)
      .Field("isUnlocked", &UnitWorker::isUnlocked);
  vl::ComponentClass<UnitCleaner>("UnitCleaner")
      .Base<Unit>()
      .Field("modelTrans", &UnitCleaner::modelTrans)
      .Field("isUnlocked", &UnitCleaner::isUnlocked);
}

}  // namespace game
