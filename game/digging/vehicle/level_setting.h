#pragma once
// ILevelSetting: what the vehicle asks of the level it drives in. The level's registry on the level root
// (LevelHandler, above digging) implements it; the vehicle finds it beside the level's PlayerLogic.
namespace game {

class ILevelSetting {
 public:
  virtual ~ILevelSetting() = default;
  virtual bool UsesSpeedRules() const = 0;  // the vehicle's speed rules apply (BALL levels)
};

}  // namespace game
