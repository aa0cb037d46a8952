/*
 * Checks late in each frame for a modal and switches the global time scale when the answer
 * changes, remembering in pausing_ that it holds the pause.
 */
#include "game/presentation/world_pause_while_modal.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "game/presentation/game_screen.h"
#include "game/services/publisher_services.h"

namespace game {

bool WorldPauseWhileModal::ModalShown() {
  const PublisherServices* publisher = PublisherServices::Instance();
  if (publisher && publisher->IsAdVisible()) return true;
  const GameScreen* screen = GameScreen::Instance;
  if (!screen) return false;
  // Empty references in the list are skipped and do not hold the pause.
  for (const vl::Ref<Popup>& p : screen->CurrentPopupsP)
    if (p) return true;
  return false;
}

void WorldPauseWhileModal::LateUpdate() {
  const bool modal = ModalShown();
  // Writing only on a change leaves alone a time scale set elsewhere in between.
  if (modal == pausing_) return;
  pausing_ = modal;
  engine().time().timeScale = modal ? 0.0 : 1.0;
}

void WorldPauseWhileModal::OnDisable() {
  if (pausing_) engine().time().timeScale = 1.0;
  pausing_ = false;
}

VL_REGISTER(WorldPauseWhileModal) { vl::ComponentClass<WorldPauseWhileModal>("WorldPauseWhileModal"); }

}  // namespace game
