/*
 * Finds the level's vehicle anew on every call through PlayerLogic::Instance and holds no
 * reference to it, so a replaced player is picked up by the next call.
 */
#include "game/presentation/camera/camera_vehicle.h"

#include "engine/core/game_object.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_input.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

namespace {
Player* LevelPlayer() { return PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr; }
}  // namespace

vl::GameObject* LevelVehicleFollowObject() {
  Player* player = LevelPlayer();
  if (!player) return nullptr;
  if (PlayerController* controller = player->Controller.Get()) return &controller->gameObject();
  return &player->gameObject();
}

void SetVehicleInputEnabled(bool enabled) {
  if (PlayerInput* input = PlayerInput::Instance) {
    enabled ? input->Enable() : input->Disable();
    return;
  }
  // With no player or no controller the request is dropped, not remembered for a vehicle that
  // appears later.
  Player* player = LevelPlayer();
  PlayerController* controller = player ? player->Controller.Get() : nullptr;
  if (!controller) return;
  enabled ? controller->EnableMovement() : controller->DisableMovement();
}

}  // namespace game
