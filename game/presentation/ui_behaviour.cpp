#include "game/presentation/ui_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "game/toolkit/animator.h"

namespace game {

void UIBehaviour::SetActive(bool flag) {
  if (!group_) group_ = gameObject().GetComponent<vl::CanvasGroup>();
  if (!group_) group_ = &gameObject().AddComponent<vl::CanvasGroup>();
  group_->alpha = flag ? 1.0f : 0.0f;
  group_->blocksRaycasts = flag;
}

void WinEffect::Play() {
  if (auto* animator = gameObject().GetComponent<Animator>()) animator->Play("WinPart_NoText");
}

VL_REGISTER(UIBehaviour) {
  vl::ComponentClass<UIBehaviour>("UIBehaviour");
  vl::ComponentClass<WinEffect>("WinEffect");
}

}  // namespace game
