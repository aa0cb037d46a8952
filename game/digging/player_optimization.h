#pragma once
// PlayerOptimization: adapts the shovel to the machine. Each frame-rate sample scales the shovel's capacity
// and the group of pieces it keeps in view through two authored curves (frame rate -> factor), so a slow
// machine moves fewer physics pieces. At the end of a game the last sample is stored as "FPS", which the next
// level reads to thin out its sand planes.
//
// Both scalings start from the unscaled values: the capacity the width upgrade gave the shovel (the shovel
// keeps it apart from the scale), and the group size as authored in Params (remembered per Params object,
// so a second adaptation never takes an already scaled group for its base).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/animation_curve.h"
#include "game/ground/events/dispose.h"

namespace game {

class RuntimeFrameRateMeter;
class PlayerShovel;
class Params;

class PlayerOptimization : public vl::Component {
 public:
  static constexpr const char* kFrameRateKey = "FPS";  // preference: last measured frame rate, int
  static constexpr int kDefaultFrameRate = 60;         // what "FPS" reads as before any game ended

  // Authored.
  vl::AnimationCurve _resourcesInShovelProcessor;  // frame rate -> factor on the shovel capacity
  vl::AnimationCurve _resourcesGroupProcessor;     // frame rate -> factor on the group size
  vl::Ref<PlayerShovel> _shovel;                   // the vehicle's shovel; found on the vehicle when empty

  // Run time.
  vl::Ref<RuntimeFrameRateMeter> _frameRateMeter;  // on the same object
  int32_t _defaultResourcesGroupCount = 0;         // the authored group size

  // The frame rate the previous play ended with ("FPS", 60 when absent).
  static int StoredFrameRate();
  // x rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static int RoundHalfEven(float x);

  void Start() override;
  void OnDestroy() override;

  void OnFrameRateMeasured(float frameRate);
  void OnEndGame();

 private:
  EventDisposal disposal_;
};

}  // namespace game
