#pragma once
// Sand dunes: mounds the shovel pushes through. SandDunesInnerPart sits on a dune's trigger collider (tag
// "SandDunes") and tells its dune when the shovel's small volume is inside. While pushed by a vehicle that
// is moving, the dune loses currentScaleDecreaseSpeed of Y scale per second (X and Z kept) and, at
// minYScaleValue or below, breaks with particles (not muted) and is destroyed: a dune of Y scale 1 at speed
// 3 goes in about 0.22 s. A path-replay painter that touches a dune destroys it at once.
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"

namespace game {

class DestroyableWithParticles;

class SandDunes : public AsyncMono, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  vl::Ref<DestroyableWithParticles> destroyableWithParticles;  // the dune's breakable body; own when unset
  float currentScaleDecreaseSpeed = 0.0f;                      // Y scale lost per second while pushed
  float minYScaleValue = 0.33f;                                // the dune breaks at or below this Y scale
  bool isPlayerInside = false;
  float dS = 0.0f;              // Y scale lost in the latest frame
  glm::vec3 targetScale{1.0f};  // the dune's scale after the latest frame

  void SetPlayerInside(bool inside) { isPlayerInside = inside; }
  void SetScaleDecreaseSpeed(float speed) { currentScaleDecreaseSpeed = speed; }
  bool IsBroken() const { return broken_; }

  void Awake() override;
  void Update() override;

 private:
  void Break();
  bool broken_ = false;
};

class SandDunesInnerPart : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  vl::Ref<SandDunes> sandDunes;
  float scaleDecreaseSpeed = 3.0f;  // this part's push speed, Y scale per second

  // The dune learns that the shovel is (or no longer is) inside, and shrinks at this part's speed.
  void SetPlayerInside(bool inside);

  void Awake() override;  // registers for the shovel's lookup
  void OnDestroy() override;
};

}  // namespace game
