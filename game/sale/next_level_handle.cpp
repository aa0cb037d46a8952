/*
 * Shows a HUD panel while the vehicle stands on the gate's trigger, and turns a click on the
 * panel's button into a request to the game logic for the next level. The gate reaches the panel
 * through the static Instance, set in Awake and cleared in OnDestroy, so without a panel the gate
 * still counts colliders and sends its events. Availability is handed over only at the moment of
 * showing, so a change while the vehicle is parked means showing the panel again.
 */
#include "game/sale/next_level_handle.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_button.h"
#include "game/flow/game_logic.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/event_senders.h"
#include "game/ground/trigger_actions.h"

namespace game {

NextLevelPanel* NextLevelPanel::Instance = nullptr;

// ============================================== NextLevelHandle ============================================

void NextLevelHandle::ShowPanel() {
  if (NextLevelPanel* panel = NextLevelPanel::Instance) panel->Enable(isAvailable);
}

void NextLevelHandle::HidePanel() {
  if (NextLevelPanel* panel = NextLevelPanel::Instance) panel->Disable();
}

void NextLevelHandle::Update() {
  // Polling stops once isAvailable is set. SetState(false) starts it again, and the next ready
  // update then sets the flag anew if a step is still reached.
  if (!GetIsReadyToUpdate() || isAvailable) return;
  const LevelStepProgression* progression = LevelStepProgression::Instance;
  if (!progression || progression->GetReachedProgressLevels() < 1) return;
  isAvailable = true;
  // Opened with the vehicle already on it: the panel it shows says so at once.
  if (playerColliders_ > 0) ShowPanel();
}

void NextLevelHandle::OnTriggerEnter(vl::Collider& other) {
  // Counts colliders, since a vehicle may carry several: with two, 0 to 1 shows the panel and 1 to
  // 2 returns here. The tag is tested first so that other objects never change the count.
  if (!other.gameObject().CompareTag("Player") || playerColliders_++ > 0) return;
  ShowPanel();
  if (IEventSender* sender = AsEventSender(_activationEventSender.Get())) sender->Send();
}

void NextLevelHandle::OnTriggerExit(vl::Collider& other) {
  // Mirrors the entry: with two colliders inside, 2 to 1 returns and 1 to 0 hides the panel. An
  // exit at 0 is ignored, which keeps the count from going negative.
  if (!other.gameObject().CompareTag("Player") || playerColliders_ == 0 || --playerColliders_ > 0) return;
  HidePanel();
  if (IEventSender* sender = AsEventSender(_deactivationEventSender.Get())) sender->Send();
}

// ============================================== NextLevelPanel =============================================

void NextLevelPanel::Enable(bool isAvailable) {
  if (BoolAction* action = _availableAction.Get()) action->Fire(isAvailable);
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
}

void NextLevelPanel::Disable() {
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

bool NextLevelPanel::IsShown() const {
  const vl::GameObject* root = _root.Get();
  return root && root->activeSelf();
}

void NextLevelPanel::TrySetNextLevel() {
  // Hidden before the request, so the panel goes away even when there is no GameLogic and only an
  // error is logged.
  Disable();
  if (GameLogic* logic = GameLogic::Instance)
    logic->NextLevel();
  else
    vl::LogError(gameObject().name() + ": NextLevelPanel finds no GameLogic for the next level");
}

void NextLevelPanel::EnableRoot() {
  if (vl::GameObject* root = _rootTrans.Get()) root->SetActive(true);
}

void NextLevelPanel::DisableRoot() {
  if (vl::GameObject* root = _rootTrans.Get()) root->SetActive(false);
}

void NextLevelPanel::Awake() {
  Instance = this;
  if (vl::UiButton* button = _nextLevelButton.Get())
    clickListener_ = button->onClick.AddListener([this] { TrySetNextLevel(); });
}

void NextLevelPanel::OnDestroy() {
  // The listener holds `this`, so it must not stay on a button that outlives the panel.
  if (vl::UiButton* button = _nextLevelButton.Get()) button->onClick.RemoveListener(clickListener_);
  // A panel that woke later may already have taken Instance; destroying the older one must leave
  // it in place.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(NextLevel) {
  vl::ComponentClass<NextLevelHandle>("NextLevelHandle")
      .Base<AsyncMono>()
      .Field("_activationEventSender", &NextLevelHandle::_activationEventSender)
      .Field("_deactivationEventSender", &NextLevelHandle::_deactivationEventSender)
      .Field("isAvailable", &NextLevelHandle::isAvailable);
  vl::ComponentClass<NextLevelPanel>("NextLevelPanel")
      .Field("_rootTrans", &NextLevelPanel::_rootTrans)
      .Field("_availableAction", &NextLevelPanel::_availableAction)
      .Field("_root", &NextLevelPanel::_root)
      .Field("_nextLevelButton", &NextLevelPanel::_nextLevelButton);
}

}  // namespace game
