/*
 * Switches UI through canvas groups and draws the win flourish. WinEffect only puts its object's
 * Animator into a state; WinFlourish reads the state and its time from the Animator on its own
 * object in each LateUpdate. Neither calls the other, so they work together only through a shared
 * Animator.
 */
#include "game/presentation/ui_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "game/toolkit/animator.h"

namespace game {

void UIBehaviour::SetActive(bool flag) {
  // The group is looked up once and then cached. The object itself stays active when hidden; only
  // alpha and raycasts change.
  if (!group_) group_ = gameObject().GetComponent<vl::CanvasGroup>();
  if (!group_) group_ = &gameObject().AddComponent<vl::CanvasGroup>();
  group_->alpha = flag ? 1.0f : 0.0f;
  group_->blocksRaycasts = flag;
}

void WinEffect::Play() {
  if (auto* animator = gameObject().GetComponent<Animator>()) animator->Play(kState);
}

void WinFlourish::Awake() {
  vl::GameObject* visual = _visual.Get();
  if (!visual) return;
  group_ = visual->GetComponent<vl::CanvasGroup>();
  if (!group_) group_ = &visual->AddComponent<vl::CanvasGroup>();
  group_->blocksRaycasts = false;  // a flourish never takes a click meant for the game
  visual->SetActive(false);
}

void WinFlourish::LateUpdate() {
  vl::GameObject* visual = _visual.Get();
  const Animator* animator = gameObject().GetComponent<Animator>();
  if (!visual || !animator) return;
  const float t = animator->stateTime();
  // Requiring positive seconds also protects the division by seconds below.
  const bool play = animator->IsInState(WinEffect::kState) && seconds > 0.0f && t < seconds;
  // The visual is switched only when playing starts or ends, not in each frame.
  if (play != playing_) {
    playing_ = play;
    visual->SetActive(play);
  }
  if (!play) return;
  const float k = t / seconds;  // 0..1 through the play
  // Growth is fast at first and slows towards the end: with the default scales, k = 0.5 gives 0.4
  // + 0.9 * 0.75 = 1.075, already three quarters of the way.
  const float scale = fromScale + (toScale - fromScale) * (1.0f - (1.0f - k) * (1.0f - k));  // eases out
  visual->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
  // Both branches meet at alpha 1 when k is 0.5, so the fade starts without a jump; at k = 0.75
  // alpha is 0.5.
  if (group_) group_->alpha = k < 0.5f ? 1.0f : 2.0f * (1.0f - k);
}

VL_REGISTER(UIBehaviour) {
  vl::ComponentClass<UIBehaviour>("UIBehaviour");
  vl::ComponentClass<WinEffect>("WinEffect");
  vl::ComponentClass<WinFlourish>("WinFlourish")
      .Field("_visual", &WinFlourish::_visual)
      .Field("seconds", &WinFlourish::seconds)
      .Field("fromScale", &WinFlourish::fromScale)
      .Field("toScale", &WinFlourish::toScale);
}

}  // namespace game
