#pragma once
// LoosePiecesSweeper: sand pieces that lie loose on the ground (thrown off a full shovel, jumped past it,
// shoved aside) go back to the piece pool after looseLifetime seconds away from the shovel, so spilled
// sand never piles up over a session. A piece within shovelReach of the shovel (lying in it, riding in the
// bucket, or about to be gathered or shoved) keeps its time at zero; a piece in mid-throw is left alone.
//
// One per game scene. A pass every sweepInterval seconds walks the live pieces; it allocates nothing once
// its buffer has grown to the largest live count.
#include <vector>

#include "engine/core/component.h"
#include "game/ground/config_check.h"

namespace game {

class MeshParticles;

class LoosePiecesSweeper : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  float looseLifetime = 20.0f;  // seconds away from the shovel before a piece goes back to the pool
  float shovelReach = 3.5f;     // metres around the shovel within which pieces are never swept
  float sweepInterval = 0.5f;   // seconds between passes

  int swept() const { return swept_; }  // pieces returned to the pool since creation

  void Awake() override;
  void Update() override;
  // One pass over the live pieces, `elapsed` seconds after the last one.
  void Sweep(float elapsed);

 private:
  std::vector<MeshParticles*> buffer_;
  float sinceSweep_ = 0.0f;
  int swept_ = 0;
};

}  // namespace game
