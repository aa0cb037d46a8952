/*
 * Flattens a dune while the vehicle pushes it and breaks it once it is low enough. An inner part
 * passes on whether the shovel is inside, together with its own shrink speed. The dune keeps both
 * and, in its own Update, takes speed times frame time off its Y scale. At the minimum scale Break
 * runs, and broken_ stops the updates after it.
 */
#include "game/digging/sand_dunes.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/component_registry.h"

namespace game {

// ---- SandDunes ----------------------------------------------------------------------------------------

void SandDunes::Awake() {
  // An authored body wins; the search covers this object alone.
  if (!destroyableWithParticles)
    destroyableWithParticles = gameObject().GetComponent<DestroyableWithParticles>();
  targetScale = transform().localScale();
}

void SandDunes::Update() {
  if (broken_ || !GetIsReadyToUpdate() || !isPlayerInside) return;
  // Only a controller that reports standing stops the push. If the logic, the player or the
  // controller is absent, the dune goes on shrinking.
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  const PlayerController* controller = player ? player->Controller.Get() : nullptr;
  if (controller && controller->isStand) return;  // a standing vehicle pushes nothing
  dS = currentScaleDecreaseSpeed * static_cast<float>(engine().time().deltaTime);
  // The scale is read afresh each frame, so X and Z pass through unchanged. From Y 1 at speed 3
  // and 0.02 s frames, 0.06 goes per frame: 0.34 is left after 11 frames, and the 12th gives 0.28,
  // below 0.33, and breaks the dune.
  targetScale = transform().localScale();
  targetScale.y -= dS;
  transform().SetLocalScale(targetScale);
  if (targetScale.y <= minYScaleValue) Break();
}

void SandDunes::Break() {
  // Set before anything else, so that Update cannot break the dune a second time.
  broken_ = true;
  if (DestroyableWithParticles* body = destroyableWithParticles.Get()) body->DestroyWithParticles(false);
  // Without an effect the body stays, and so would a flat dune: it goes in any case.
  if (!gameObject().isDestroyRequested()) scene().Destroy(gameObject());
}

// ---- SandDunesInnerPart -------------------------------------------------------------------------------

void SandDunesInnerPart::SetPlayerInside(bool inside) {
  SandDunes* dune = sandDunes.Get();
  if (!dune) return;
  dune->SetPlayerInside(inside);
  // The speed is handed over on leaving too, which has no effect while nobody is inside. With
  // several parts on one dune, the last to report decides both values.
  dune->SetScaleDecreaseSpeed(scaleDecreaseSpeed);
}

void SandDunesInnerPart::Awake() {
  if (!sandDunes) sandDunes = gameObject().GetComponentInParent<SandDunes>();
  ComponentRegistry<SandDunesInnerPart>::Register(gameObject(), this);
}

// Pairs with the registration in Awake, so the lookup does not keep a destroyed part.
void SandDunesInnerPart::OnDestroy() {
  ComponentRegistry<SandDunesInnerPart>::Unregister(gameObject(), this);
}

void SandDunes::CheckValues(ConfigCheck& check) {
  // A dune breaks once flattened to minYScaleValue: at 1 or more it breaks untouched.
  check.Clamp("minYScaleValue", minYScaleValue, 0.0f, 0.99f);
  // A negative speed would make the dune grow while pushed; zero leaves it standing.
  check.Clamp("currentScaleDecreaseSpeed", currentScaleDecreaseSpeed, 0.0f, 100.0f);
}

void SandDunesInnerPart::CheckValues(ConfigCheck& check) {
  check.Clamp("scaleDecreaseSpeed", scaleDecreaseSpeed, 0.0f, 100.0f);
}

VL_REGISTER(SandDunes) {
  vl::ComponentClass<SandDunes>("SandDunes")
      .Base<AsyncMono>()
      .Field("destroyableWithParticles", &SandDunes::destroyableWithParticles)
      .Field("currentScaleDecreaseSpeed", &SandDunes::currentScaleDecreaseSpeed)
      .Field("minYScaleValue", &SandDunes::minYScaleValue);
  vl::ComponentClass<SandDunesInnerPart>("SandDunesInnerPart")
      .Field("sandDunes", &SandDunesInnerPart::sandDunes)
      .Field("scaleDecreaseSpeed", &SandDunesInnerPart::scaleDecreaseSpeed);
}

}  // namespace game
