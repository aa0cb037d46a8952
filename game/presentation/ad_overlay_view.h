#pragma once
// The desktop advertisement overlay: a full-screen panel with a countdown while the publisher stand-in runs
// an ad, and a Skip button (a skipped rewarded ad grants nothing).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

namespace game {

class AdOverlayView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> root;  // shown while an ad runs
  vl::Ref<vl::UiText> label;
  vl::Ref<vl::UiButton> skipButton;

  void Awake() override;
  void LateUpdate() override;

 private:
  int shownSeconds_ = -1;  // what the label says, so it is rewritten once a second rather than every frame
  bool shownRewarded_ = false;
};

}  // namespace game
