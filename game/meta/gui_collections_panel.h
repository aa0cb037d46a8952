#pragma once
// The collections on the HUD.
//
// GuiCollectionsPanel: the treasure button (showButton) opens the museum view, its fill image telling how
// far the collection being filled is; in the view the panel shows the current tab's name and pieces, the
// reward of the tab on the claim button (lit while the tab is complete and unclaimed), the slide buttons
// and the back button. It also hides and shows the gameplay HUD (every object tagged "GameplayUI") for the
// museum view.
//
// CollectionsCounter and ChestsCounter: "picked/total" of the current level's collection pieces and chests.
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "game/ground/async_mono.h"

namespace vl {
class UiButton;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class Animator;
class CollectionClaimer;
class CollectionMuseum;

class GuiCollectionsPanel : public AsyncMono {
 public:
  static GuiCollectionsPanel* Instance;

  vl::Ref<CollectionClaimer> collectionClaimer;
  vl::Ref<vl::GameObject> rootTrans;
  vl::Ref<vl::GameObject> collectionSliderButtonsHolderTrans;
  vl::Ref<vl::UiImage> collectionsButtonImageFiller;
  vl::Ref<vl::UiText> goldCountLabel;
  vl::Ref<vl::UiText> tabLabel;  // the current tab's name and pieces
  vl::Ref<vl::UiButton> collectionSlideLeftButton;
  vl::Ref<vl::UiButton> collectionSlideRightButton;
  vl::Ref<vl::UiButton> showButton;
  vl::Ref<vl::GameObject> showButtonEffect;
  vl::Ref<Animator> showButtonAnimator;
  vl::Ref<vl::UiButton> claimButton;
  glm::vec4 claimButtonActiveColor{0.0f, 1.0f, 0.0f, 1.0f};
  glm::vec4 claimButtonActiveHighlightColor{1.0f};
  glm::vec4 claimButtonNotActiveColor{1.0f};
  glm::vec4 claimButtonNotActiveHighlightColor{1.0f};
  vl::Ref<vl::UiButton> backButton;

  void ShowPanel();
  void HidePanel();
  void ShowTreasureButton();
  void HideTreasureButton();
  void SetButtonFill(float value);
  void HideGameplayUIObjects();
  void ShowGameplayUIObjects();
  bool IsPanelShown() const;
  bool buttonsBound() const { return buttonsBound_; }

  // What the buttons do (also for the built-in player).
  void PressShow();
  void PressBack();
  void PressClaim();

  void Awake() override;
  void StartAsync() override;
  void Update() override;
  void OnDestroy() override;

 private:
  vl::Routine CoroSetupButtons();
  CollectionMuseum* Museum() const;
  std::vector<vl::Ref<vl::GameObject>> gameplayUi_;  // the objects hidden for the view
  std::vector<bool> gameplayUiWasActive_;
  bool buttonsBound_ = false;
  bool hidUi_ = false;
  int shownTab_ = -1, shownCurrent_ = -1, shownTarget_ = -1, shownGold_ = -1;
};

class CollectionsCounter : public AsyncMono {
 public:
  vl::Ref<vl::UiText> valueLabel;
  void Update() override;

 private:
  int shownPicked_ = -1, shownTotal_ = -1;
};

class ChestsCounter : public AsyncMono {
 public:
  vl::Ref<vl::UiText> valueLabel;
  void Update() override;

 private:
  int shownCollected_ = -1, shownTotal_ = -1;
};

}  // namespace game
