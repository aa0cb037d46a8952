#pragma once
// BonusLevelPopup: offers a special level. Taking it would be an advertisement (the desktop has none: it is
// logged and the popup closes); "No thanks" runs the caller's end action and closes.
#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "game/presentation/popup.h"

namespace game {

class BonusLevelPopup : public Popup {
 public:
  std::function<void()> endClickAction;
  vl::Ref<vl::UiButton> specialButton, noThanksButton;

  bool Reusable() const override { return true; }
  void OnReuse() override { endClickAction = nullptr; }
  void OnAwake() override;
  void Initialize(std::function<void()> endAction) { endClickAction = std::move(endAction); }
  void SetSpecialLevel();
  void NoThanks();
};

}  // namespace game
