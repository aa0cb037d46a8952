/*
 * Throws some of the surplus pieces onto the ground beside the shovel. An offer goes from the
 * component to its spreader, which counts it and lets every n-th one through. Spread then picks
 * the nearest preset and one of its live targets, takes the piece off the shovel, switches its
 * physics off and starts the flight. Land runs on arrival and undoes those switches.
 */
#include "game/digging/shovel_overflow_effect.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/params.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/player_shovel.h"

namespace game {
namespace {

// A thrown piece has landed beside the vehicle: loose sand again.
void Land(MeshParticles& piece) {
  // The piece starts from rest, so speed left from before the flight does not carry it on once
  // physics is back.
  if (vl::Rigidbody* body = piece.body()) body->SetVelocity(glm::vec3(0.0f));
  piece.SetTrailVisible(false);
  // From here on TrySpread accepts the piece again.
  piece.isJumping = false;
  if (PhysicsSwitcher* sw = piece.physicsSwitcher.Get()) {
    sw->SetPhysicsEnabled(true);
    sw->SetIsSolid(true);
  }
}

}  // namespace

int Spreader::NearestPreset(const glm::vec3& position) const {
  int best = -1;
  float bestDistance = 0.0f;
  for (int i = 0; i < static_cast<int>(_presets.size()); ++i) {
    const vl::GameObject* start = _presets[static_cast<size_t>(i)].StartPoint.Get();
    if (!start) continue;
    const glm::vec3 d = start->transform().position() - position;
    const float distance = glm::dot(d, d);
    // Squared distances are enough for comparing, and the test on best lets the first live start
    // point in whatever its distance.
    if (best < 0 || distance <= bestDistance) {  // "<=": a tie goes to the later preset
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

bool Spreader::TrySpread(MeshParticles& piece, PlayerShovel* shovel) {
  const Params* params = Params::Instance;
  // These refusals come before the count, so they do not shift the rhythm of the throws.
  if (!params || !params->isNeedDropExcessParticlesFromShovel || piece.isJumping) return false;
  ++_counter;
  // With _probability 3, offers 3, 6 and 9 are thrown. The test for more than 0 keeps zero out of
  // the modulo, and negative values other than -1 throw nothing. The count moves on even if Spread
  // then fails.
  const bool thrown = _probability == -1 || (_probability > 0 && _counter % _probability == 0);
  return thrown && Spread(piece, shovel);
}

bool Spreader::Spread(MeshParticles& piece, PlayerShovel* shovel) {
  // The piece's transform rather than the physics world's copy of its body: the same after a step, and
  // right also for a piece moved since the last one.
  const int preset = NearestPreset(piece.transform().position());
  if (preset < 0) return false;
  // Targets that no longer exist are passed over; a preset without any throws nothing.
  const std::vector<vl::Ref<vl::GameObject>>& targets = _presets[static_cast<size_t>(preset)].TargetPoints;
  int alive = 0;
  for (const auto& t : targets) alive += t ? 1 : 0;
  if (alive == 0) return false;
  // The draw is an index among the live targets only. With one dead target followed by A and B,
  // alive is 2; a draw of 1 passes A, which lowers pick to 0, and takes B.
  int pick = rng_.Int(0, alive - 1);
  vl::GameObject* target = nullptr;
  for (const auto& t : targets)
    if (t && pick-- == 0) {
      target = t.Get();
      break;
    }
  MoveToTransform* mover = piece.Mover.Get();
  if (!mover) return false;

  // Comes after the last check that can fail, so a piece is never taken off the shovel and then
  // left unthrown.
  if (shovel) shovel->RemoveMeshParticlesInside(piece, false);
  piece.SetTrailVisible(true);
  piece.isJumping = true;
  if (PhysicsSwitcher* sw = piece.physicsSwitcher.Get()) {
    sw->SetPhysicsEnabled(false);
    sw->SetIsSolid(false);
  }
  MeshParticles* thrown = &piece;
  mover->StartMoveTo(target->transform(), kThrowSpeed, [thrown] { Land(*thrown); });
  return true;
}

void ShovelOverflowEffect::Awake() {
  // Replaces a seed or stream that was set before Awake.
  _spreader.SetStream(vl::RandomSource::Global().Next("ShovelOverflowEffect"));
}

bool ShovelOverflowEffect::Offer(MeshParticles& piece, PlayerShovel* shovel) {
  // A disabled effect does not count the offer either.
  if (!isActiveAndEnabled()) return false;
  return _spreader.TrySpread(piece, shovel);
}

VL_REGISTER(ShovelOverflowEffect) {
  vl::Record<Preset>("Preset")
      .Field("StartPoint", &Preset::StartPoint)
      .Field("TargetPoints", &Preset::TargetPoints);
  vl::Record<Spreader>("Spreader")
      .Field("_probability", &Spreader::_probability)
      .Field("_presets", &Spreader::_presets);
  vl::ComponentClass<ShovelOverflowEffect>("ShovelOverflowEffect")
      .Field("_spreader", &ShovelOverflowEffect::_spreader);
}

}  // namespace game
