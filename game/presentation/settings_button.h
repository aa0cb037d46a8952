#pragma once
// The HUD's settings button: opens the settings popup over whatever is under way (the world waits while it
// is open, as under any popup).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"

namespace game {

class SettingsButton : public vl::Component {
 public:
  vl::Ref<vl::UiButton> button;  // this object's button when unset
  void Awake() override;
  void Press();  // ignored while another popup is open
};

}  // namespace game
