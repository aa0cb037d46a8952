/*
 * Runs a popup's life through one fade at a time: Start begins the fade in, LateUpdate advances
 * it, and its end raises onOpen, or raises onClose and goes on to Gone. The closing calls tell the
 * parent screen first, falling back on the game screen. Gone offers a reusable popup to that
 * screen and destroys it if it is not kept. PrepareReuse and then OpenAgain bring a kept one back.
 */
#include "game/presentation/popup.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "game/ground/sound_player.h"
#include "game/presentation/base_screen.h"
#include "game/presentation/game_screen.h"

namespace game {

int Popup::live_ = 0;

Popup::~Popup() {
  // A kept popup left the count in MarkKept, and one that never awoke never entered it; neither
  // may be subtracted here.
  if (counted_ && !kept_) --live_;
}

void Popup::Awake() {
  if (!counted_) ++live_;
  counted_ = true;
  group_ = gameObject().GetComponent<vl::CanvasGroup>();
  if (!group_) group_ = &gameObject().AddComponent<vl::CanvasGroup>();
  // Transparent from the first frame it exists: the fade in starts at Start, and a frame drawn in between
  // would show the popup opaque for a moment.
  if (!opened_) group_->alpha = 0.0f;
  OnAwake();
}

void Popup::Start() {
  // A fast open lasts 0.2 / 100 = 0.002 seconds, so an ordinary frame of 0.016 seconds completes
  // it in one step.
  if (!opened_) BeginFade(Fade::In, 0.0f, 1.0f, fastOpen ? kFadeSeconds / 100.0 : kFadeSeconds);
  OnStart();
}

void Popup::BeginFade(Fade fade, float from, float to, double seconds) {
  fade_ = fade;
  fadeFrom_ = from;
  fadeTo_ = to;
  fadeSeconds_ = seconds;
  fadeElapsed_ = 0;
  fadeStartFrame_ = engine().time().frameCount;
  SetAlpha(from);
}

void Popup::LateUpdate() {
  if (fade_ == Fade::None) return;
  const vl::Time& time = engine().time();
  if (time.frameCount == fadeStartFrame_) return;
  fadeElapsed_ += time.unscaledDeltaTime;
  // At 0.05 seconds of a 0.2 second fade k is 0.25; the cap keeps a long frame from overshooting
  // the final alpha.
  const float k = static_cast<float>(std::min(1.0, fadeElapsed_ / fadeSeconds_));
  SetAlpha(fadeFrom_ + (fadeTo_ - fadeFrom_) * k);
  if (fadeElapsed_ < fadeSeconds_) return;
  const Fade ended = fade_;
  // Cleared before the events go out: an onOpen listener may close the popup, and clearing
  // afterwards would wipe out the fade that it began.
  fade_ = Fade::None;
  if (ended == Fade::In) {
    opened_ = true;
    onOpen.Invoke();
  } else {
    onClose.Invoke();
    Gone();
  }
}

void Popup::SetAlpha(float a) {
  if (group_) group_->alpha = a;
}

void Popup::Close() {
  if (isClosed_) return;
  isClosed_ = true;
  CloseMute();
  SoundPlayer::PlaySoundFx("Click");
}

void Popup::CloseMute() {
  if (kept_) return;
  isClosed_ = true;
  if (!ParentScreen) ParentScreen = GameScreen::Instance;
  if (ParentScreen) ParentScreen->ClosePopup(*this);
  // Guards with hiding_, not isClosed_, because Close has already set isClosed_ by the time it
  // calls this.
  if (hiding_) return;
  hiding_ = true;
  StopAllRoutines();  // its own timers (an automatic exit) end with it
  // Starts from the present alpha, so a popup closed halfway through its opening does not flash to
  // full first.
  BeginFade(Fade::Out, group_ ? group_->alpha : 1.0f, 0.0f, kFadeSeconds);
}

void Popup::FastClose() {
  if (kept_) return;
  isClosed_ = true;
  if (!ParentScreen) ParentScreen = GameScreen::Instance;
  if (ParentScreen) ParentScreen->FastClose(*this);
  StopAllRoutines();
  fade_ = Fade::None;
  SetAlpha(0.0f);
  if (!hiding_) {
    hiding_ = true;
    onClose.Invoke();
  }
  Gone();
}

// Leaves hiding_ unset: Close is ignored from now on, but CloseMute and FastClose can still take
// the popup away.
void Popup::CloseWithoutHide() {
  if (isClosed_) return;
  isClosed_ = true;
  onClose.Invoke();
}

void Popup::Gone() {
  if (kept_ || isBeingDestroyed()) return;  // an onClose listener may have closed it for good already
  if (Reusable() && ParentScreen && ParentScreen->Keep(*this)) return;
  scene().Destroy(gameObject());
}

void Popup::MarkKept() {
  kept_ = true;
  if (counted_) --live_;
}

void Popup::PrepareReuse() {
  kept_ = false;
  if (counted_) ++live_;
  isClosed_ = opened_ = hiding_ = false;
  fade_ = Fade::None;
  fastOpen = false;
  ParentScreen = nullptr;
  // The last opener's callbacks must not fire for the next one. Button listeners wired in OnAwake
  // stay, since reopening does not run Awake again.
  onOpen.RemoveAllListeners();
  onClose.RemoveAllListeners();
  SetAlpha(0.0f);
  OnReuse();
}

void Popup::OpenAgain() { Start(); }  // PrepareReuse has set it unopened: it fades in as at its first open

VL_REGISTER(Popup) { vl::ComponentClass<Popup>("Popup"); }

}  // namespace game
