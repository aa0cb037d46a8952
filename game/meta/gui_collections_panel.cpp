/*
 * Drives the collections panel, its buttons and the two HUD counters. Button presses go to the
 * current level's museum, its tabs manager and the claimer, while Update polls the current tab and
 * sets labels, colours and effects from it. Labels are rewritten when their numbers change, judged
 * against the values kept from the last write. The gameplay HUD is hidden and given back by a pair
 * of calls, with the state of each object remembered between them.
 */
#include "game/meta/gui_collections_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_item.h"
#include "game/meta/collection_museum.h"
#include "game/meta/collection_tabs.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/animator.h"

namespace game {
namespace {

// Looked up on each call and not kept, so a change of level is picked up; nullptr while the
// engine, the contents or the level is missing.
const LevelHandler* CurrentLevel() {
  vl::Engine* engine = vl::Engine::Instance();
  const ILevelContents* contents = engine ? engine->Get<ILevelContents>() : nullptr;
  return contents ? contents->CurrentLevelHandler() : nullptr;
}

PlayerInfoStats* CurrentStats() {
  vl::Engine* engine = vl::Engine::Instance();
  const ILevelContents* contents = engine ? engine->Get<ILevelContents>() : nullptr;
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  return player ? player->InfoStats.Get() : nullptr;
}

void SetActive(const vl::Ref<vl::GameObject>& object, bool active) {
  // An object already in the wanted state is left alone, which lets Update call this each frame.
  if (vl::GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

// "a/b" into the label when it changed; formatted on the stack (counters change in play).
void ShowCount(vl::UiText* label, int a, int b, int& shownA, int& shownB) {
  // shownA and shownB belong to the calling counter and hold its last written pair: 3 and 12 give
  // "3/12", and the label is next written when either number differs.
  if (!label || (a == shownA && b == shownB)) return;
  shownA = a;
  shownB = b;
  char text[32];
  const auto n = fmt::format_to_n(text, sizeof text, "{}/{}", a, b);
  label->text.assign(text, std::min(n.size, sizeof text));
}

void CollectTagged(vl::Transform& t, std::vector<vl::Ref<vl::GameObject>>& out) {
  // A tagged object is taken whole: switching it off hides its children too, so the search does
  // not go below it.
  if (t.gameObject().CompareTag("GameplayUI")) {
    out.emplace_back(&t.gameObject());
    return;
  }
  for (vl::Transform* child : t.children()) CollectTagged(*child, out);
}

}  // namespace

GuiCollectionsPanel* GuiCollectionsPanel::Instance = nullptr;

void GuiCollectionsPanel::Awake() {
  if (!Instance) Instance = this;
}

void GuiCollectionsPanel::OnDestroy() {
  // The list of hidden objects goes with the panel, so the HUD is given back first.
  if (hidUi_) ShowGameplayUIObjects();
  if (Instance == this) Instance = nullptr;
}

CollectionMuseum* GuiCollectionsPanel::Museum() const {
  const LevelHandler* level = CurrentLevel();
  return level ? level->collectionMuseum.Get() : nullptr;
}

void GuiCollectionsPanel::StartAsync() {
  StartRoutine(CoroSetupButtons());
  HidePanel();
  AsyncMono::StartAsync();
}

vl::Routine GuiCollectionsPanel::CoroSetupButtons() {
  // Listeners are bound and the first podium is read after four frame ends, so presses before that
  // reach none of these handlers.
  for (int i = 0; i < 4; ++i) co_await vl::EndOfFrame();
  if (vl::UiButton* b = showButton.Get()) b->onClick.AddListener([this] { PressShow(); });
  if (vl::UiButton* b = backButton.Get()) b->onClick.AddListener([this] { PressBack(); });
  if (vl::UiButton* b = claimButton.Get()) b->onClick.AddListener([this] { PressClaim(); });
  if (vl::UiButton* b = collectionSlideLeftButton.Get())
    b->onClick.AddListener([this] {
      // The museum is asked for at each press, so the listener holds none from an earlier level.
      if (CollectionMuseum* m = Museum(); m && m->tabsManager) m->tabsManager->SlideTabsLeft();
    });
  if (vl::UiButton* b = collectionSlideRightButton.Get())
    b->onClick.AddListener([this] {
      if (CollectionMuseum* m = Museum(); m && m->tabsManager) m->tabsManager->SlideTabsRight();
    });
  // The treasure button shows once the first podium has a piece; an empty museum keeps it hidden.
  const CollectionMuseum* museum = Museum();
  const CollectionItem* first = museum && !museum->collectionPodiums.empty() && museum->collectionPodiums[0]
                                    ? museum->collectionPodiums[0]->GetCollectionItem()
                                    : nullptr;
  if (first && first->GetCurrentPiecesCount() != 0)
    ShowTreasureButton();
  else
    HideTreasureButton();
  buttonsBound_ = true;
}

void GuiCollectionsPanel::PressShow() {
  CollectionMuseum* museum = Museum();
  if (!museum || museum->collectionPodiums.empty() || !museum->IsCollectionShowAvailable()) return;
  // The museum may refuse, so the sound, the button and the panel wait for its answer; a refused
  // press changes nothing here.
  if (!museum->ShowCollection()) return;
  SoundPlayer::PlaySoundFx("Click");
  HideTreasureButton();
  ShowPanel();
}

void GuiCollectionsPanel::PressBack() {
  CollectionMuseum* museum = Museum();
  // When the museum has no view to give back, the treasure button stays as it was, but the panel
  // still closes.
  if (museum && museum->IsCollectionHideAvailable()) {
    museum->HideCollection();
    ShowTreasureButton();
  }
  HidePanel();
}

void GuiCollectionsPanel::PressClaim() {
  // The sound follows a payment, not the press; a press that pays nothing is silent.
  if (CollectionClaimer* claimer = collectionClaimer.Get(); claimer && claimer->Claim())
    SoundPlayer::PlaySoundFx("Upgrade_Successful");
}

void GuiCollectionsPanel::ShowPanel() {
  SetActive(rootTrans, true);
  SetActive(collectionSliderButtonsHolderTrans, true);
}
void GuiCollectionsPanel::HidePanel() {
  SetActive(rootTrans, false);
  SetActive(collectionSliderButtonsHolderTrans, false);
}
bool GuiCollectionsPanel::IsPanelShown() const { return rootTrans && rootTrans->activeSelf(); }
void GuiCollectionsPanel::ShowTreasureButton() {
  if (showButton) SetActive(vl::Ref<vl::GameObject>(&showButton->gameObject()), true);
}
void GuiCollectionsPanel::HideTreasureButton() {
  if (showButton) SetActive(vl::Ref<vl::GameObject>(&showButton->gameObject()), false);
}
void GuiCollectionsPanel::SetButtonFill(float value) {
  if (vl::UiImage* fill = collectionsButtonImageFiller.Get()) fill->fillAmount = value;
}

void GuiCollectionsPanel::HideGameplayUIObjects() {
  // A second hide would record the objects as already off, and the later show would bring none of
  // them back.
  if (hidUi_) return;
  gameplayUi_.clear();
  for (vl::Transform* root : scene().rootTransforms()) CollectTagged(*root, gameplayUi_);
  gameplayUiWasActive_.assign(gameplayUi_.size(), false);
  for (size_t i = 0; i < gameplayUi_.size(); ++i) {
    // The state is read before the object is switched off; the search also takes in objects that
    // were already inactive, and those must stay so later.
    gameplayUiWasActive_[i] = gameplayUi_[i]->activeSelf();
    gameplayUi_[i]->SetActive(false);
  }
  hidUi_ = true;
}

void GuiCollectionsPanel::ShowGameplayUIObjects() {
  if (!hidUi_) return;
  // Both lists share their index. With states on, off, on, the first and third come back; an
  // object whose Ref has become empty is skipped.
  for (size_t i = 0; i < gameplayUi_.size(); ++i)
    if (gameplayUi_[i] && gameplayUiWasActive_[i]) gameplayUi_[i]->SetActive(true);
  hidUi_ = false;
}

void GuiCollectionsPanel::Update() {
  if (!GetIsReadyToUpdate()) return;
  const CollectionMuseum* museum = Museum();
  const CollectionTabsManager* manager = museum ? museum->tabsManager.Get() : nullptr;
  // The list is tested first because GetCurrentCollectionTab logs an error for an empty one, which
  // would then come each frame.
  const CollectionTab* tab = manager && !manager->tabs.empty() ? manager->GetCurrentCollectionTab() : nullptr;
  if (!tab) return;
  const CollectionData* data = tab->Data();
  // A tab whose id is unknown to the config has no data and shows a reward of 0.
  const int gold = data ? data->rewardCoinsCount : 0;
  if (vl::UiText* label = goldCountLabel.Get(); label && gold != shownGold_) {
    shownGold_ = gold;
    char text[32];
    const auto n = fmt::format_to_n(text, sizeof text, "CLAIM {}", gold);
    label->text.assign(text, std::min(n.size, sizeof text));
  }
  const CollectionTab::Pieces pieces = tab->GetCurrentAndTargetPiecesCount();
  // The tab index is compared as well, since two tabs may have equal counts: going from one at 0/5
  // to another at 0/5 must still change the name.
  if (vl::UiText* label = tabLabel.Get();
      label && (manager->currentTabIndex != shownTab_ || pieces.current != shownCurrent_ ||
                pieces.target != shownTarget_)) {
    shownTab_ = manager->currentTabIndex;
    shownCurrent_ = pieces.current;
    shownTarget_ = pieces.target;
    char text[128];
    const auto n = fmt::format_to_n(text, sizeof text, "{}  {}/{}", data ? data->collectionName : "?",
                                    pieces.current, pieces.target);
    // n.size is the length the full text would have had, so a long name is cut to the 128 bytes
    // written.
    label->text.assign(text, std::min(n.size, sizeof text));
  }
  // One answer drives the button colours, the animator and the effect. A complete tab that was
  // already paid is not claimable, so all three go back to rest after a claim.
  const bool claimable = tab->GetIsComplete() && !tab->GetIsRewardClaimed();
  if (vl::UiButton* claim = claimButton.Get()) {
    claim->normalColor = claimable ? claimButtonActiveColor : claimButtonNotActiveColor;
    claim->highlightedColor = claimable ? claimButtonActiveHighlightColor : claimButtonNotActiveHighlightColor;
  }
  if (Animator* animator = showButtonAnimator.Get(); animator && animator->enabled() != claimable)
    animator->SetEnabled(claimable);
  SetActive(showButtonEffect, claimable);
}

void CollectionsCounter::Update() {
  if (!GetIsReadyToUpdate()) return;
  const PlayerInfoStats* stats = CurrentStats();
  const LevelHandler* level = CurrentLevel();
  if (!stats || !level) return;
  // The total joins the level's two lists of pieces: 7 and 3 give 10, and 4 picked shows as
  // "4/10".
  const int total =
      std::max(0, static_cast<int>(level->CollectionItemPieces.size() + level->CollectionItemPiecesInChests.size()));
  ShowCount(valueLabel.Get(), stats->curLevelPickedCollections, total, shownPicked_, shownTotal_);
}

void ChestsCounter::Update() {
  if (!GetIsReadyToUpdate()) return;
  const PlayerInfoStats* stats = CurrentStats();
  const LevelHandler* level = CurrentLevel();
  // Without stats or a level the label keeps its last text.
  if (!stats || !level) return;
  // The chests whose opening counts (a boat's chest comes back again and again and counts for nothing).
  const int total = level->countedChestsCount;
  ShowCount(valueLabel.Get(), stats->curLevelCollectedChestsCount, total, shownCollected_, shownTotal_);
}

VL_REGISTER(GuiCollectionsPanel) {
  vl::ComponentClass<GuiCollectionsPanel>("GuiCollectionsPanel")
      .Base<AsyncMono>()
      .Field("collectionClaimer", &GuiCollectionsPanel::collectionClaimer)
      .Field("rootTrans", &GuiCollectionsPanel::rootTrans)
      .Field("collectionSliderButtonsHolderTrans", &GuiCollectionsPanel::collectionSliderButtonsHolderTrans)
      .Field("collectionsButtonImageFiller", &GuiCollectionsPanel::collectionsButtonImageFiller)
      .Field("goldCountLabel", &GuiCollectionsPanel::goldCountLabel)
      .Field("tabLabel", &GuiCollectionsPanel::tabLabel)
      .Field("collectionSlideLeftButton", &GuiCollectionsPanel::collectionSlideLeftButton)
      .Field("collectionSlideRightButton", &GuiCollectionsPanel::collectionSlideRightButton)
      .Field("showButton", &GuiCollectionsPanel::showButton)
      .Field("showButtonEffect", &GuiCollectionsPanel::showButtonEffect)
      .Field("showButtonAnimator", &GuiCollectionsPanel::showButtonAnimator)
      .Field("claimButton", &GuiCollectionsPanel::claimButton)
      .Field("claimButtonActiveColor", &GuiCollectionsPanel::claimButtonActiveColor)
      .Field("claimButtonActiveHighlightColor", &GuiCollectionsPanel::claimButtonActiveHighlightColor)
      .Field("claimButtonNotActiveColor", &GuiCollectionsPanel::claimButtonNotActiveColor)
      .Field("claimButtonNotActiveHighlightColor", &GuiCollectionsPanel::claimButtonNotActiveHighlightColor)
      .Field("backButton", &GuiCollectionsPanel::backButton);
  vl::ComponentClass<CollectionsCounter>("CollectionsCounter")
      .Base<AsyncMono>()
      .Field("valueLabel", &CollectionsCounter::valueLabel);
  vl::ComponentClass<ChestsCounter>("ChestsCounter").Base<AsyncMono>().Field("valueLabel", &ChestsCounter::valueLabel);
}

}  // namespace game
