#pragma once
// Sand dunes: mounds the shovel pushes through. SandDunesInnerPart sits on a dune's trigger collider (tag
// "SandDunes") and tells its dune when the shovel is inside. Here only that; the shrinking and breaking of a
// dune come with the sand sources.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SandDunes : public vl::Component {
 public:
  float currentScaleDecreaseSpeed = 0.0f;  // Y scale lost per second while pushed
  float minYScaleValue = 0.33f;            // the dune breaks at or below this Y scale
  bool isPlayerInside = false;

  void SetPlayerInside(bool inside) { isPlayerInside = inside; }
  void SetScaleDecreaseSpeed(float speed) { currentScaleDecreaseSpeed = speed; }
};

class SandDunesInnerPart : public vl::Component {
 public:
  vl::Ref<SandDunes> sandDunes;
  float scaleDecreaseSpeed = 3.0f;  // this part's push speed, Y scale per second

  // The dune learns that the shovel is (or no longer is) inside, and shrinks at this part's speed.
  void SetPlayerInside(bool inside);

  void Awake() override;  // registers for the shovel's lookup
  void OnDestroy() override;
};

}  // namespace game
