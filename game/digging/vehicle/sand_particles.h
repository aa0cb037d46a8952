#pragma once
// SandParticles: a small particle system of sand grains (little boxes) thrown up from its object: the spray
// of the cutting effect. Its grains are child objects made once at Awake (`capacity` of them) and reused, so
// emitting and playing allocate nothing.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"

namespace vl {
class MeshRenderer;
}

namespace game {

class SandParticles : public vl::Component {
 public:
  // Authored.
  int32_t capacity = 32;       // grains alive at once
  float lifetime = 0.6f;       // seconds a grain lives
  float startSpeed = 3.0f;     // metres per second, times speedModifier
  float spreadAngle = 35.0f;   // degrees around the object's up
  float gravity = 9.8f;        // metres per second squared
  float grainSize = 0.12f;     // metres
  float rateOverTime = 30.0f;  // grains per second while playing (systems without bursts)
  bool hasBursts = true;       // Apply emits a burst instead of playing
  glm::vec4 startColor{0.9f, 0.8f, 0.5f, 1.0f};
  float speedModifier = 1.0f;  // multiplies startSpeed (the vehicle's speed ratio)

  void Play();
  void Stop();  // no new grains; the ones in the air finish their flight
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int aliveCount() const { return alive_; }
  int emittedCount() const { return emitted_; }  // grains emitted since creation

  void Awake() override;
  void Update() override;

 private:
  struct Grain {
    vl::GameObject* object = nullptr;
    vl::MeshRenderer* renderer = nullptr;
    glm::vec3 position{0.0f};  // world: grains do not follow the emitter once thrown
    glm::vec3 velocity{0.0f};
    float age = -1.0f;  // < 0: waiting
  };
  void Spawn(Grain& g);
  std::vector<Grain> grains_;
  vl::RandomStream rng_;  // the grains' directions and speeds; a stream of the game's random source
  float emitCarry_ = 0.0f;
  int next_ = 0;
  int alive_ = 0;
  int emitted_ = 0;
  bool playing_ = false;
};

}  // namespace game
