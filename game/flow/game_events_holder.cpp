#include "game/flow/game_events_holder.h"

#include "engine/core/registry.h"

namespace game {

bool GameEventsHolder::IsFirstOpen = true;

void GameEventsHolder::Run(const Slot& slot) {
  // By index: a callback may attach another one to the same slot.
  for (size_t i = 0; i < slot.size(); ++i)
    if (slot[i]) slot[i]();
}

void GameEventsHolder::OnGameStarted() {
  IsStarted = true;
  IsFirstOpen = false;
  Run(Started);
}

void GameEventsHolder::OnGameEnded() {
  IsStarted = false;
  Run(Ended);
}

void GameEventsHolder::OnWin() {
  IsStarted = false;
  Run(Won);
}

void GameEventsHolder::OnFail() {
  IsStarted = false;
  Run(Lost);
}

VL_REGISTER(GameEventsHolder) { vl::ComponentClass<GameEventsHolder>("GameEventsHolder"); }

}  // namespace game
