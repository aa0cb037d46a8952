#pragma once
// MagnetPopup: the magnet's offer. It says what the magnet gives (from the magnet's own values) and asks:
// "Take it" turns the magnet on, "No thanks" (or tapping the darkened backdrop) leaves it off. On the
// desktop the rewarded offer is the bonus the player confirms, and this popup is that confirmation.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/popup.h"

namespace game {

class MagnetPopup : public Popup {
 public:
  vl::Ref<vl::UiButton> _takeButton, _declineButton;
  vl::Ref<vl::UiText> _text;
  // {0}: the seconds the magnet lasts, {1}: the load it carries meanwhile
  std::string _textFormat = "For {0} seconds: cut any sand, carry up to {1}, and pull loose sand aboard.";

  void OnAwake() override;
  void OnStart() override;
  void Take();
  void Decline();
};

}  // namespace game
