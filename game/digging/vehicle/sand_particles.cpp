/*
 * Simulates a fixed pool of grains that are thrown, fall, shrink and go back to waiting. The
 * steady rate in Update and bursts from outside both go through Emit, which walks the pool as a
 * ring and hands each slot to Spawn. A negative age marks a waiting grain, and alive_ must count
 * exactly the others. Before Awake the pool is empty and Emit does nothing.
 */
#include "game/digging/vehicle/sand_particles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

void SandParticles::Awake() {
  rng_ = vl::RandomSource::Global().Next("SandParticles");
  // The pool size is settled here: a capacity of 600 gives 512 grains, a negative one gives none,
  // and later changes to capacity have no effect.
  const int n = std::clamp(capacity, 0, 512);
  grains_.resize(n);
  for (Grain& g : grains_) {
    vl::GameObject& go = scene().CreateGameObject("Grain", &transform());
    go.transform().SetLocalScale(glm::vec3(grainSize));
    g.renderer = &go.AddComponent<vl::MeshRenderer>();
    g.renderer->mesh = vl::MeshKind::Box;
    g.object = &go;
    // Waiting grains keep their object active and only stop drawing: switching a renderer is free, while
    // activating an object walks its subtree.
    g.renderer->SetEnabled(false);
  }
}

void SandParticles::Play() { playing_ = true; }
void SandParticles::Stop() {
  playing_ = false;
  // Drops the saved fraction of a grain, so the next Play counts from zero.
  emitCarry_ = 0.0f;
}

void SandParticles::Emit(int count) {
  if (grains_.empty()) return;
  for (int i = 0; i < count; ++i) {
    // The ring does not look for a waiting grain: in a pool of 32, a burst of 40 throws the first
    // 8 a second time.
    Spawn(grains_[next_]);
    next_ = (next_ + 1) % static_cast<int>(grains_.size());
  }
}

void SandParticles::Spawn(Grain& g) {
  const float tilt = glm::radians(spreadAngle) * rng_.Unit();
  const float turn = glm::two_pi<float>() * rng_.Unit();
  // tilt leans away from the local up axis and turn goes round it; a tilt of 0 gives (0, 1, 0),
  // straight up.
  const glm::vec3 local(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
  g.velocity =
      transform().TransformDirection(local) * startSpeed * speedModifier * (0.7f + 0.6f * rng_.Unit());
  // A grain thrown again in mid-air is already counted.
  if (g.age < 0.0f) ++alive_;
  g.age = 0.0f;
  g.position = transform().position();
  g.object->transform().SetPosition(g.position);
  g.object->transform().SetLocalScale(glm::vec3(grainSize));
  g.renderer->color = startColor;
  g.renderer->SetEnabled(true);
  ++emitted_;
}

void SandParticles::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (playing_) {
    emitCarry_ += rateOverTime * dt;
    const int n = static_cast<int>(emitCarry_);
    // The fraction is kept for the next frame: at 30 grains per second and 0.05 s frames, 1.5
    // emits one grain and keeps 0.5, then 2.0 emits two.
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (alive_ == 0) return;
  for (Grain& g : grains_) {
    if (g.age < 0.0f) continue;
    g.age += dt;
    if (g.age >= lifetime) {
      g.age = -1.0f;
      g.renderer->SetEnabled(false);
      --alive_;
      continue;
    }
    g.velocity.y -= gravity * dt;
    g.position += g.velocity * dt;
    vl::Transform& t = g.object->transform();
    t.SetPosition(g.position);
    // The expiry check above keeps age below lifetime, so the scale stays above zero; half way
    // through its life a 0.12 m grain measures 0.06 m.
    t.SetLocalScale(glm::vec3(grainSize * (1.0f - g.age / lifetime)));
  }
}

VL_REGISTER(SandParticles) {
  vl::ComponentClass<SandParticles>("SandParticles")
      .Field("capacity", &SandParticles::capacity)
      .Field("lifetime", &SandParticles::lifetime)
      .Field("startSpeed", &SandParticles::startSpeed)
      .Field("spreadAngle", &SandParticles::spreadAngle)
      .Field("gravity", &SandParticles::gravity)
      .Field("grainSize", &SandParticles::grainSize)
      .Field("rateOverTime", &SandParticles::rateOverTime)
      .Field("hasBursts", &SandParticles::hasBursts)
      .Field("startColor", &SandParticles::startColor);
}

}  // namespace game
