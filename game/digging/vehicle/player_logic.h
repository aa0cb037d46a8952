#pragma once
// PlayerLogic: the level's way to its vehicle. It sits on the level root; PlayerLogic::Instance->player()
// reaches the Player and through it the controller, shovel, storage and transporter. On "GeneratePlayer" it
// announces the vehicle with "SetPlayer" (argument: Player*), which the camera and the HUD listen to.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/dispose.h"

namespace game {

class Player;

class PlayerLogic : public vl::Component {
 public:
  static PlayerLogic* Instance;  // the current level's; nullptr between levels

  vl::Ref<Player> _player;

  Player* player() const { return _player.Get(); }
  void GeneratePlayer();  // raises "SetPlayer" with the Player

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFail() {}
  EventDisposal events_;
};

}  // namespace game
