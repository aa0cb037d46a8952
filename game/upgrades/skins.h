#pragma once
// The scene side of skins and visual variants.
//
//   SkinVariant      an object of one skin (a part of the vehicle's look): active exactly while that skin
//                    is the one shown, from its creation and on every change of the selection
//   VisualVariant    the same for one visual variant of the game
//   SkinSelect       the shop's selector of one skin (ISelected)
//   SkinShopButton   a skin's entry in the shop: selects the skin when it is open, otherwise buys it with
//                    its Product (an UnlockSkin reward) and selects it; marks show selected and locked
//   PlayerSkinChanger  the vehicle's two cosmetic pieces (balloons, a rare second skin), each shown once its
//                    key ("balloonsVisual", "skin2Visual") holds 1
//   UnlockShovelBalloonReward, UnlockRareSkinReward  rewards that show those pieces for good (daily rewards
//                    give them)
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/economy/product.h"
#include "game/economy/reward.h"
#include "game/upgrades/shop_items.h"

namespace vl {
class GameObject;
class UiButton;
}  // namespace vl

namespace game {

class SkinVariant : public vl::Component {
 public:
  std::string _attachedSkin;  // the SkinData name this object shows
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSkinChanged(const std::string& shown);
};

class VisualVariant : public vl::Component {
 public:
  std::string _visual;  // the VisualData name this object belongs to
  bool IsUsed() const;
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnVisualChanged(const std::string& selected);
};

class SkinSelect final : public ISelected {
 public:
  std::string Skin;
  void Select() override;
  void Deselect() override {}
  bool IsSelected() const override;
};

class SkinShopButton : public vl::Component {
 public:
  std::string Skin;
  ::game::Product Product;                 // what opening the skin costs (its reward opens it)
  vl::Ref<vl::UiButton> _button;
  vl::Ref<vl::GameObject> _selectedMark;   // shown while this skin is selected
  vl::Ref<vl::GameObject> _lockedMark;     // shown while it is not open

  void Awake() override;
  void OnEnable() override;  // the shop opens: the marks are brought up to date
  void OnDestroy() override;
  void Press();              // selects, buying first when it is locked
  void Refresh();

 private:
  SkinSelect select_;
  unsigned clickListener_ = 0;
};

class PlayerSkinChanger : public vl::Component {
 public:
  static PlayerSkinChanger* Instance;
  vl::Ref<vl::GameObject> balloon1Trans;
  vl::Ref<vl::GameObject> balloon2Trans;
  vl::Ref<vl::GameObject> skin2Trans;
  std::string balloonsVisualKey = "balloonsVisual";
  std::string skin2VisualKey = "skin2Visual";

  void Awake() override;
  void OnDestroy() override;
  void ShowBalloonsVisual();
  void ShowSkin2Visual();
};

class UnlockShovelBalloonReward final : public IReward {
 public:
  void TakeReward() override;
};

class UnlockRareSkinReward final : public IReward {
 public:
  void TakeReward() override;
};

}  // namespace game
