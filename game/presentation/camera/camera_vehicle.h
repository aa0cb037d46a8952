#pragma once
// The camera's ties to the level's vehicle, kept in one place: what the follow follows and how a camera
// show takes the joystick away for a moment.
namespace vl {
class GameObject;
}

namespace game {

// The object the camera follows: the level vehicle's controller (PlayerLogic::Instance's Player), else the
// Player's own object; nullptr while no vehicle is registered.
vl::GameObject* LevelVehicleFollowObject();

// Gives the joystick back to the vehicle, or takes it away: PlayerInput's Enable or Disable, or, in a scene
// without a PlayerInput, the vehicle controller's movement switch alone.
void SetVehicleInputEnabled(bool enabled);

}  // namespace game
