#pragma once
// WelcomeBackPopup: how long the player was away and what the sand generator and the sand cleaner made
// meanwhile, with one button to go on. It grants nothing itself.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/popup.h"

namespace game {

class WelcomeBackPopup : public Popup {
 public:
  vl::Ref<vl::UiText> _awayText, _generatorText, _cleanerText;
  vl::Ref<vl::UiButton> continueButton;

  bool Reusable() const override { return true; }
  void OnAwake() override;
  void Init(double awaySeconds, int64_t generated, int64_t cleaned);
  void Continue();
};

}  // namespace game
