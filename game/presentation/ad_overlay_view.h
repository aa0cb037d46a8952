#pragma once
// The desktop's offer of a rewarded bonus: a full-screen panel while the publisher stand-in waits for the
// player's answer, with a button to take the bonus and one to decline it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

namespace game {

class AdOverlayView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> root;  // shown while an offer is open
  vl::Ref<vl::UiText> label;
  vl::Ref<vl::UiButton> skipButton;  // declines
  vl::Ref<vl::UiButton> takeButton;  // takes the bonus

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace game
