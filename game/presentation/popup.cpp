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
namespace {

// Fades a popup's canvas group from `from` to `to` over `seconds` of unscaled time, then runs done.
vl::Routine Fade(vl::Component& owner, vl::CanvasGroup* group, float from, float to, double seconds,
                 std::function<void()> done) {
  const vl::Time& time = owner.engine().time();
  double t = 0;
  if (group) group->alpha = from;
  while (t < seconds) {
    co_await vl::NextFrame();
    t += time.unscaledDeltaTime;
    if (group) group->alpha = from + (to - from) * static_cast<float>(std::min(1.0, t / seconds));
  }
  if (done) done();
}

}  // namespace

int Popup::live_ = 0;

Popup::~Popup() {
  if (counted_) --live_;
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
  if (!opened_) {
    const double seconds = fastOpen ? kFadeSeconds / 100.0 : kFadeSeconds;
    StartRoutine(Fade(*this, group_, 0.0f, 1.0f, seconds, [this] {
      opened_ = true;
      onOpen.Invoke();
    }));
  }
  OnStart();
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
  isClosed_ = true;
  if (!ParentScreen) ParentScreen = GameScreen::Instance;
  if (ParentScreen) ParentScreen->ClosePopup(*this);
  if (hiding_) return;
  hiding_ = true;
  StopAllRoutines();  // an open fade still running gives way to the close fade
  const float from = group_ ? group_->alpha : 1.0f;
  StartRoutine(Fade(*this, group_, from, 0.0f, kFadeSeconds, [this] {
    onClose.Invoke();
    scene().Destroy(gameObject());
  }));
}

void Popup::FastClose() {
  isClosed_ = true;
  if (!ParentScreen) ParentScreen = GameScreen::Instance;
  if (ParentScreen) ParentScreen->FastClose(*this);
  StopAllRoutines();
  SetAlpha(0.0f);
  if (!hiding_) {
    hiding_ = true;
    onClose.Invoke();
  }
  scene().Destroy(gameObject());
}

void Popup::CloseWithoutHide() {
  if (isClosed_) return;
  isClosed_ = true;
  onClose.Invoke();
}

VL_REGISTER(Popup) { vl::ComponentClass<Popup>("Popup"); }

}  // namespace game
