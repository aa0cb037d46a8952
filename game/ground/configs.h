#pragma once
// The configuration assets of the flow and the role accessors over all of them.
#include "game/ground/object_config.h"

namespace game {

struct ApplicationConfig : ObjectConfig {
  int TargetFrameRate = 60;  // frames per second the window aims for, 10 to 480
  void CheckValues(ConfigCheck& check) override;
};

struct GameLoopDelays {
  float AfterWin = 3;   // seconds of game time from the win to its popup
  float AfterLose = 3;  // seconds from the fail to its popup
};

// Haptic kinds per game action; the names are the haptics service's pulse kinds.
struct VibrationParameters {
  std::string SandSlice = "Light";
  std::string Sell = "Selection";
  std::string Purchase = "Success";
  std::string Win = "Success";
  std::string Lose = "Failure";
  std::string ThrowToSomewhere = "Selection";  // a stored unit lands in its cell
  std::string Destroy = "Medium";              // a breakable object or a dune breaks
};

struct GameConfig : ObjectConfig {
  GameLoopDelays Delays;  // each 0 to 60 s
  VibrationParameters Vibration;
  void CheckValues(ConfigCheck& check) override;
};

class LevelsConfig;
class PopupsConfig;

// Levels() and Popups() are defined beside their assets (game/flow, game/presentation), which sit above the
// ground; a caller includes the asset's header to use what they return.
struct ConfigHandler {
  static const ApplicationConfig& App() { return ObjectConfig::GetConfig<ApplicationConfig>(); }
  static const GameConfig& Game() { return ObjectConfig::GetConfig<GameConfig>(); }
  static const LevelsConfig& Levels();
  static const PopupsConfig& Popups();
};

}  // namespace game
