#pragma once
// GuiIncomeView: a small badge of the HUD that pops up where something was picked up (a collection piece)
// and flies to its counter. It remembers its anchored position when first active, can be put on the screen
// point of a world point, plays the animator's "Idle" state and then runs a stored completion action, and
// flies to another rect in replaceDuration seconds.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/timer_service.h"
#include "engine/tween/tween.h"

namespace vl {
class UiImage;
class UiRect;
}  // namespace vl

namespace game {

class Animator;
struct Icon;

class GuiIncomeView : public vl::Component {
 public:
  static constexpr const char* kIdleState = "Idle";

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::UiRect> rectTransform;        // the badge's rect (its own when none)
  vl::Ref<vl::UiRect> targetRectTransform;  // where SendToRectTransform flies by default
  vl::Ref<Animator> animator;
  vl::Ref<vl::UiImage> iconImg;
  float replaceDuration = 0.45f;  // seconds of the flight to a rect
  float idleStateLength = 1.0f;   // seconds "Idle" plays (our animator states carry no clips)

  // ---- State ----------------------------------------------------------------------------------------------
  glm::vec2 initAnchoredPos{0.0f};
  vl::TweenHandle replaceTween;
  std::function<void()> animationOnCompleteAction;  // run once when "Idle" has played

  // Puts the badge on the screen point of world point p (nothing when it lies behind the camera).
  void AnchorToWorldPos(const glm::vec3& p);
  // Plays "Idle" from its start; idleStateLength later runs the completion action.
  void PlayIncomeAnimation();
  void LaunchAnimationOnCompleteAction();  // runs and forgets the stored action
  // Flies to target's anchored position unless a flight runs; at the end calls onComplete.
  void SendToRectTransform(vl::UiRect& target, std::function<void()> onComplete);
  // Stops the flight and jumps back to the first position. Only the jump exists: false is refused (logged).
  void ReturnToInitPos(bool instant);
  void SetIconSprite(const Icon& icon);

  void Awake() override;

 private:
  vl::UiRect* Rect() const;
  vl::TimerHandle idleTimer_;
};

}  // namespace game
