#pragma once
// ILevelContents: the current level's registry and vehicle for the parts below the flow that need them (the
// level savers, the path replay, the tutorial, the registry's own chest count). CustomLevelHolder (the flow)
// implements it and provides it to the engine while it lives: engine().Get<ILevelContents>(), nullptr
// outside a game scene.
namespace game {

class LevelHandler;
class Player;

class ILevelContents {
 public:
  virtual LevelHandler* CurrentLevelHandler() const = 0;  // nullptr until a level has been registered
  virtual Player* CurrentPlayer() const = 0;              // the current level's vehicle, or nullptr

 protected:
  ~ILevelContents() = default;
};

}  // namespace game
