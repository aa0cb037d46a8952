/*
 * Watches the player's load box after each frame and sends one tutorial event when it is full and
 * digging has begun. Once that has happened, _isNotFirstFull ends the checks early.
 */
#include "game/sale/first_storage_filling_tutorial.h"

#include "engine/core/registry.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/event_senders.h"

namespace game {

// Does not look at or set the flag, so a direct call neither needs nor uses up the automatic one.
void FirstStorageFillingTutorial::OnFirstFulled() {
  if (IEventSender* command = AsEventSender(_command.Get())) command->Send();
}

void FirstStorageFillingTutorial::LateUpdate() {
  if (_isNotFirstFull) return;
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  // A box that is full before any cell was removed does not count.
  if (!player || player->RemovedCellsCount < 1) return;
  const PlayerShovel* shovel = player->Shovel.Get();
  const PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  if (!storage || !storage->GetIsFull()) return;
  OnFirstFulled();
  // Set even when no sender was found, so the step is spent either way.
  _isNotFirstFull = true;
}

VL_REGISTER(FirstStorageFillingTutorial) {
  vl::ComponentClass<FirstStorageFillingTutorial>("FirstStorageFillingTutorial")
      .Base<AsyncMono>()
      .Field("_command", &FirstStorageFillingTutorial::_command);
}

}  // namespace game
