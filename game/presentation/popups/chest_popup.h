#pragma once
// ChestPopup: what a chest gave. It shows the keys and coins held; "Next" closes it; the advertisement
// button for an extra key only logs on the desktop.
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/popup.h"

namespace game {

class ChestPopup : public Popup {
 public:
  vl::Ref<vl::UiText> KeyCount, CoinsCount, AddKeysCountText;
  vl::Ref<vl::GameObject> nextButton, adsButton;  // objects holding a button each
  double startKeysCount = 0;                      // the keys held when the popup started

  bool Reusable() const override { return true; }
  void OnAwake() override;
  void OnStart() override;
  void Next();
  void ADSAddKey();
  void UpdateCOunter() {}
  void HandleChest() {}
};

}  // namespace game
