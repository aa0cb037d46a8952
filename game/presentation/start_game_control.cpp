/*
 * Shows the start button exactly while CanStart holds, asking again in each LateUpdate. Most
 * conditions are read live from the flow's singletons; only levelOver_ is kept here, set by the
 * win and fail events and cleared by the two prepare events.
 */
#include "game/presentation/start_game_control.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/flow/game_logic.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_manager.h"
#include "game/flow/loader_canvas.h"
#include "game/ground/events/game_flow_events.h"
#include "game/presentation/game_screen.h"

namespace game {

void StartGameControl::Awake() {
  if (button)
    button->onClick.AddListener([this] {
      // The state can change between the LateUpdate that showed the button and the click, so the
      // conditions are checked again before the start.
      if (CanStart() && GameLogic::Instance) GameLogic::Instance->PreStartGame();
    });
  for (const EventKey& over : {GameFlowEvents::kOnWin, GameFlowEvents::kOnFail})
    EventManager::Add(over, MakeCallback<&StartGameControl::OnLevelOver>(this)).AddTo(events_);
  for (const EventKey& prepared : {GameFlowEvents::kPrepareGame, GameFlowEvents::kLevelPrepared})
    EventManager::Add(prepared, MakeCallback<&StartGameControl::OnLevelPrepared>(this)).AddTo(events_);
}

// The callbacks are bound to this object, so the subscriptions must end before it goes.
void StartGameControl::OnDestroy() { events_.Dispose(); }

bool StartGameControl::CanStart() const {
  if (!GameLogic::Instance || !GameLogic::Instance->GetIsReadyToUpdate()) return false;
  if (LevelManager::IsFirstInit() || levelOver_) return false;
  // From here on a missing singleton does not block the start: with no loader, state handler or
  // screen, its condition is skipped. Only GameLogic has to exist.
  if (LoaderCanvas::Instance && LoaderCanvas::Instance->gameObject().activeSelf()) return false;
  if (GameStateHandler::Instance && GameStateHandler::Instance->IsStarted) return false;
  if (GameScreen::Instance && (GameScreen::Instance->TopPopup() || GameScreen::Instance->IsStartPending()))
    return false;
  return true;
}

void StartGameControl::LateUpdate() {
  if (!button) return;
  const bool show = CanStart();
  if (button->gameObject().activeSelf() != show) button->gameObject().SetActive(show);
}

VL_REGISTER(StartGameControl) {
  vl::ComponentClass<StartGameControl>("StartGameControl").Field("button", &StartGameControl::button);
}

}  // namespace game
