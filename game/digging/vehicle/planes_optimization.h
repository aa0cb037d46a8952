#pragma once
// PlanesOptimization: fewer sand cells on slow machines. At its first stage, when the frame rate stored by
// the last play ("FPS", default 60) is at most _criticalFrameRate (28), every sand-plane grid of the level
// gets the density multiplier rate / 28 before it generates (a stored 14 halves the cells per axis). Once
// every plane has generated it paints one empty decal on the first plane, which readies the painting kit
// before the vehicle's first real stroke, and switches itself off.
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace game {

class PlaneGridGeneratorsHolder;

// The little record of the painting kit's readiness.
struct Paint3dSettings {
  bool _firstDecalInit = false;  // the empty decal has been painted
};

class PlanesOptimization : public AsyncMono {
 public:
  static constexpr const char* kFrameRateKey = "FPS";

  vl::Ref<PlaneGridGeneratorsHolder> _planes;  // the level's planes; the registry's Planes when unset
  float _criticalFrameRate = 28.0f;            // frames per second at or below which planes thin out
  Paint3dSettings _paint3d;

  // The multiplier for a stored frame rate: rate / critical at or below the critical rate, else 1.
  static float DensityMultiplierFor(float storedFrameRate, float criticalFrameRate);

  void AwakeAsync() override;
  void Update() override;

 private:
  PlaneGridGeneratorsHolder* Planes() const;
};

}  // namespace game
