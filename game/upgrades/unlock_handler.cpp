/*
 * Counts update and proceed requests in one shared instance that is created on first use.
 */
#include "game/upgrades/unlock_handler.h"

namespace game {

UnlockHandler& UnlockHandler::Instance() {
  static UnlockHandler instance;
  return instance;
}

void UnlockHandler::TryUpdateUnlocks() { ++updates_; }
void UnlockHandler::ProceedUnlocks() { ++proceeds_; }

}  // namespace game
