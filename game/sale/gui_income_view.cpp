/*
 * Moves and times a HUD badge. The usual parts are independent: AnchorToWorldPos places it,
 * PlayIncomeAnimation waits and then runs the stored action, and SendToRectTransform flies it to a
 * target. The caller chains them through the callbacks, so animationOnCompleteAction must be
 * stored before the animation is played. ReturnToInitPos goes back to the position saved in Awake.
 */
#include "game/sale/gui_income_view.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/economy/icon.h"
#include "game/toolkit/animator.h"

namespace game {

// The authored rect wins over the object's own; the result may still be null, which callers check.
vl::UiRect* GuiIncomeView::Rect() const {
  if (vl::UiRect* rect = rectTransform.Get()) return rect;
  return gameObject().GetComponent<vl::UiRect>();
}

void GuiIncomeView::AnchorToWorldPos(const glm::vec3& p) {
  vl::UiRect* rect = Rect();
  const vl::Camera* camera = vl::Camera::Main(scene());
  if (!rect || !camera) return;
  const vl::UiContext* context = engine().Get<vl::UiContext>();
  const glm::vec2 window = context ? context->windowSize() : vl::UiContext::kDefaultWindowSize;
  const glm::vec3 screen = camera->WorldToScreenPoint(p, glm::ivec2(window));
  if (screen.z < 0.0f) return;
  const vl::UiCanvas* canvas = gameObject().GetComponentInParent<vl::UiCanvas>();
  // Falls back to 1 when there is no canvas or its factor is not positive, so the division below
  // cannot be by zero.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const vl::Transform* parent = transform().parent();
  const vl::UiRect* parentRect = parent ? parent->gameObject().GetComponent<vl::UiRect>() : nullptr;
  // Until the parent has been laid out its box is not usable, so the whole window stands in for
  // it.
  const vl::UiBox box =
      parentRect && parentRect->laidOut() ? parentRect->screenRect() : vl::UiBox{{0, 0}, window};
  const glm::vec2 anchor = box.min + rect->anchorMin * box.size();
  // Turns window pixels into canvas units from the anchor. In a 1920x1080 box at the origin with
  // anchorMin (0.5, 0.5) the anchor is (960, 540); a point at (1160, 640) with scale 2 gives (100,
  // 50).
  rect->anchoredPosition = (glm::vec2(screen) - anchor) / scale;
}

void GuiIncomeView::PlayIncomeAnimation() {
  if (Animator* a = animator.Get()) a->Play(kIdleState);
  // Drops the timer of an earlier play, which would otherwise run the action too soon for this
  // one.
  idleTimer_.Dispose();
  if (!isActiveAndEnabled()) {
    // A disabled badge does not wait: the action runs at once, so whoever stored it still gets its
    // completion.
    LaunchAnimationOnCompleteAction();
    return;
  }
  idleTimer_ = vl::TimerService::Of(scene()).Delay(*this, idleStateLength,
                                                   [this] { LaunchAnimationOnCompleteAction(); });
}

void GuiIncomeView::LaunchAnimationOnCompleteAction() {
  // Moved out and cleared before the call, so the action may store a new one without it being
  // wiped afterwards. The explicit null is needed because a moved-from std::function has an
  // unspecified state.
  std::function<void()> action = std::move(animationOnCompleteAction);
  animationOnCompleteAction = nullptr;
  if (action) action();
}

void GuiIncomeView::SendToRectTransform(vl::UiRect& target, std::function<void()> onComplete) {
  vl::UiRect* rect = Rect();
  // When refused, here or for want of a rect, onComplete is dropped and not called.
  if (!rect || replaceTween.IsActive()) return;
  // Copied once at the start, so a target that moves during the flight is not followed.
  const glm::vec2 end = target.anchoredPosition;
  vl::TweenManager& tweens = vl::TweenSystem::Of(scene());
  replaceTween = tweens
                     .To([rect] { return glm::vec3(rect->anchoredPosition, 0.0f); },
                         [rect](glm::vec3 v) { rect->anchoredPosition = glm::vec2(v); }, glm::vec3(end, 0.0f),
                         replaceDuration)
                     .SetLink(gameObject())
                     .OnComplete([this, done = std::move(onComplete)] {
                       if (done) done();
                       replaceTween.Kill();
                     });
}

void GuiIncomeView::ReturnToInitPos(bool instant) {
  // The flight is stopped even when the animated return is refused; the badge then stays where it
  // was.
  replaceTween.Kill();
  if (!instant) {
    vl::LogError(gameObject().name() + ": GuiIncomeView cannot return to its position animated");
    return;
  }
  if (vl::UiRect* rect = Rect()) rect->anchoredPosition = initAnchoredPos;
}

void GuiIncomeView::SetIconSprite(const Icon& icon) { ApplyIcon(icon, iconImg.Get()); }

// Must come before any placement or flight, since this position is what ReturnToInitPos restores.
void GuiIncomeView::Awake() {
  if (const vl::UiRect* rect = Rect()) initAnchoredPos = rect->anchoredPosition;
}

VL_REGISTER(GuiIncomeView) {
  vl::ComponentClass<GuiIncomeView>("GuiIncomeView")
      .Field("rectTransform", &GuiIncomeView::rectTransform)
      .Field("targetRectTransform", &GuiIncomeView::targetRectTransform)
      .Field("animator", &GuiIncomeView::animator)
      .Field("iconImg", &GuiIncomeView::iconImg)
      .Field("replaceDuration", &GuiIncomeView::replaceDuration)
      .Field("idleStateLength", &GuiIncomeView::idleStateLength);
}

}  // namespace game
