#include "game/digging/sand_dunes.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/component_registry.h"

namespace game {

void SandDunesInnerPart::SetPlayerInside(bool inside) {
  SandDunes* dune = sandDunes.Get();
  if (!dune) return;
  dune->SetPlayerInside(inside);
  dune->SetScaleDecreaseSpeed(scaleDecreaseSpeed);
}

void SandDunesInnerPart::Awake() {
  if (!sandDunes) sandDunes = gameObject().GetComponentInParent<SandDunes>();
  ComponentRegistry<SandDunesInnerPart>::Register(gameObject(), this);
}

void SandDunesInnerPart::OnDestroy() {
  ComponentRegistry<SandDunesInnerPart>::Unregister(gameObject(), this);
}

VL_REGISTER(SandDunes) {
  vl::ComponentClass<SandDunes>("SandDunes").Field("minYScaleValue", &SandDunes::minYScaleValue);
  vl::ComponentClass<SandDunesInnerPart>("SandDunesInnerPart")
      .Field("sandDunes", &SandDunesInnerPart::sandDunes)
      .Field("scaleDecreaseSpeed", &SandDunesInnerPart::scaleDecreaseSpeed);
}

}  // namespace game
