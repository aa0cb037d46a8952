/*
 * Passes on the joystick axes of the engine's input service and switches vehicle control on and
 * off. Reading keeps no state here: the service is looked up on each call. Enable and Disable
 * raise their event first and then tell the vehicle's controller.
 */
#include "game/digging/vehicle/player_input.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/events/event_manager.h"

namespace game {

PlayerInput* PlayerInput::Instance = nullptr;

glm::vec2 ReadJoystickAxes() {
  vl::Engine* engine = vl::Engine::Instance();
  const vl::Input* input = engine ? engine->Get<vl::Input>() : nullptr;
  return input ? input->Axes() : glm::vec2(0.0f);
}

glm::vec2 PlayerInput::joy() const { return ReadJoystickAxes(); }

namespace {
// Null when PlayerLogic, its player or the controller is absent; Enable and Disable then do no
// more than raise their event.
PlayerController* CurrentController() {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}
}  // namespace

void PlayerInput::Enable() {
  EventManager::Invoke(kEnableInputEvent);
  if (PlayerController* c = CurrentController()) c->EnableMovement();
}

void PlayerInput::Disable() {
  EventManager::Invoke(kDisableInputEvent);
  if (PlayerController* c = CurrentController()) c->DisableMovement();
}

void PlayerInput::Awake() { Instance = this; }
void PlayerInput::OnDestroy() {
  // A newer PlayerInput may have taken over the pointer in its Awake, so it is cleared only by its
  // current holder.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(PlayerInput) { vl::ComponentClass<PlayerInput>("PlayerInput"); }

}  // namespace game
