/*
 * Runs the errands between digging: claiming finished quests and completed museum collections by
 * pressing the same buttons a player would. Tick works as a state machine paced by wait_, doing
 * one small step each time it runs out. With no visit under way it decides whether to begin one;
 * otherwise it hands the step to TickQuests or TickMuseum. Both finish through End, which returns
 * to the idle state and starts the cooldown.
 */
#include "game/presentation/autoplay/meta_autoplay.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "game/flow/game_state_handler.h"
#include "game/meta/collection_museum.h"
#include "game/meta/collection_tabs.h"
#include "game/meta/gui_collections_panel.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/meta/quest_manager.h"
#include "game/presentation/game_screen.h"
#include "game/sale/sell_autoplay.h"
#include "game/presentation/popups/quests_popup.h"

namespace game {
namespace {

// Null when the contents service, the current level or its museum is absent.
CollectionMuseum* Museum(const vl::Engine& engine) {
  const ILevelContents* contents = engine.Get<ILevelContents>();
  const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
  return level ? level->collectionMuseum.Get() : nullptr;
}

// The first tab of the museum that is complete and not claimed; -1 when none.
int ClaimableTab(const CollectionMuseum& museum) {
  const CollectionTabsManager* manager = museum.tabsManager.Get();
  if (!manager) return -1;
  for (size_t i = 0; i < manager->tabs.size(); ++i) {
    const CollectionTab* tab = manager->tabs[i].Get();
    if (tab && !tab->GetIsRewardClaimed() && tab->GetIsComplete()) return static_cast<int>(i);
  }
  return -1;
}

bool AnyQuestDone() {
  for (const QuestData& q : QuestManager::QuestsData())
    if (q.IsCompleted()) return true;
  return false;
}

// Looks at the topmost popup only, so a quests popup covered by another one counts as not open.
QuestsPopup* OpenQuestsPopup() {
  GameScreen* screen = GameScreen::Instance;
  Popup* top = screen ? screen->TopPopup() : nullptr;
  return top ? top->gameObject().GetComponent<QuestsPopup>() : nullptr;
}

}  // namespace

// Besides clearing the visit, sets a pause of four steps. Tick sets wait_ before it dispatches, so
// this longer pause is the one that stays.
void MetaAutoplay::End() {
  visit_ = Visit::None;
  sinceVisit_ = 0.0f;
  wait_ = stepSeconds * 4;
  inVisit_ = 0.0f;
  museumStep_ = 0;
}

void MetaAutoplay::Tick() {
  const float dt = static_cast<float>(engine_.time().unscaledDeltaTime);
  wait_ -= dt;
  // Just one of the two clocks runs at a time: inVisit_ for the timeout, sinceVisit_ for the
  // cooldown. They advance on every tick, even those the wait_ check below ends.
  if (visit_ != Visit::None) inVisit_ += dt;
  else sinceVisit_ += dt;
  if (wait_ > 0.0f) return;
  wait_ = stepSeconds;
  GameScreen* screen = GameScreen::Instance;
  const bool underWay = GameStateHandler::Instance && GameStateHandler::Instance->IsStarted;
  // A visit goes on under its own popup (which may hold the world); a new one waits for a game under way.
  if (!screen || (!underWay && visit_ == Visit::None)) return;
  switch (visit_) {
    case Visit::None: {
      if (screen->TopPopup() || sinceVisit_ < visitCooldown) return;  // another screen is up, or too soon
      // Only while digging: never on the way to the sale zone or out through an open gate.
      const SellAutoplay* seller = engine_.activeScene() ? engine_.activeScene()->FindObjectOfType<SellAutoplay>() : nullptr;
      if (!seller || seller->phase() != SellAutoplay::Phase::Digging || seller->GateOpen()) return;
      // Quests come before the museum; if both are ready, the museum has to wait for a later
      // visit, after the cooldown.
      if (AnyQuestDone()) {
        QuestsButton* button = engine_.activeScene() ? engine_.activeScene()->FindObjectOfType<QuestsButton>() : nullptr;
        if (!button || !button->button) return;
        button->button->Click();
        // The popup is looked for from the next step on, which gives it time to appear.
        visit_ = Visit::Quests;
        ++questVisits_;
        vl::Log("autoplay: a quest is done, opening the quests");
        return;
      }
      const CollectionMuseum* museum = Museum(engine_);
      GuiCollectionsPanel* panel = GuiCollectionsPanel::Instance;
      if (museum && panel && panel->buttonsBound() && ClaimableTab(*museum) >= 0 &&
          museum->IsCollectionShowAvailable()) {
        // Set before TickMuseum runs, since that call already makes the first step, the press on
        // the show button, in this same tick.
        visit_ = Visit::Museum;
        ++museumVisits_;
        vl::Log("autoplay: a collection is complete, visiting the museum");
        TickMuseum();
      }
      return;
    }
    case Visit::Quests: TickQuests(); return;
    case Visit::Museum: TickMuseum(); return;
  }
}

// Called once per step until nothing is left to claim. With two claimable rows, two steps press
// one each, and the third finds none and closes the popup.
void MetaAutoplay::TickQuests() {
  QuestsPopup* popup = OpenQuestsPopup();
  if (!popup) {
    if (inVisit_ > visitTimeout) End();  // it never opened
    return;
  }
  if (!popup->isOpened()) return;  // still fading in
  for (QuestsSection* section : {popup->_dailySecton.Get(), popup->_weeklySecton.Get()}) {
    if (!section) continue;
    for (const vl::Ref<QuestPresentor>& row : section->rows()) {
      if (!row || !row->CanClaim() || !row->claimButton) continue;
      row->claimButton->Click();
      return;  // one press per step
    }
  }
  // Reached only when a full pass over both sections found no row to press.
  if (popup->closeButton) popup->closeButton->Click();
  End();
}

void MetaAutoplay::TickMuseum() {
  CollectionMuseum* museum = Museum(engine_);
  GuiCollectionsPanel* panel = GuiCollectionsPanel::Instance;
  // Gives up when the museum or panel is gone or the visit takes too long, pressing back first so
  // the view isn't left in the museum.
  if (!museum || !panel || inVisit_ > visitTimeout) {
    if (panel) panel->PressBack();
    End();
    return;
  }
  // museumStep_ counts 0 show, 1 choose the tab, 2 claim, then back; the steps stay apart by the
  // wait_ pause so the screen can follow.
  switch (museumStep_) {
    case 0:
      if (panel->showButton) panel->showButton->Click();
      museumStep_ = 1;
      return;
    case 1: {
      // Returns without advancing museumStep_, so this step repeats until hiding is available or
      // the timeout above ends the visit.
      if (!museum->IsCollectionHideAvailable()) return;  // the camera is still on its way
      // Looked up afresh, as ticks have passed since the visit was chosen; on -1 the current tab
      // stays.
      const int tab = ClaimableTab(*museum);
      if (tab >= 0 && museum->tabsManager) museum->tabsManager->SetCurrentTabByIndex(tab);
      museumStep_ = 2;
      return;
    }
    case 2:
      if (panel->claimButton) panel->claimButton->Click();
      museumStep_ = 3;
      return;
    default:
      if (panel->backButton) panel->backButton->Click();
      End();
      return;
  }
}

}  // namespace game
