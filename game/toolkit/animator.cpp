/*
 * Tracks the current state, its scaled time and parameters keyed by hashed name. Play zeroes the
 * clock that Update advances, and SetFloat adds a parameter on first use.
 */
#include "game/toolkit/animator.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace game {

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) {
    // The cast stops characters above 127 from sign-extending where char is signed, which would
    // change the hash.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::Play(std::string_view state) {
  if (state_ != state) state_.assign(state.data(), state.size());  // same state: no new string
  stateTime_ = 0.0f;
  ++plays_;
}

void Animator::SetFloat(int32_t id, float value) {
  for (Parameter& p : parameters_)
    if (p.id == id) {
      p.value = value;
      return;
    }
  parameters_.push_back({id, value});
}

float Animator::GetFloat(int32_t id, float def) const {
  for (const Parameter& p : parameters_)
    if (p.id == id) return p.value;
  return def;
}

void Animator::Awake() {
  // A state played before Awake is kept; entering the default does not raise plays_.
  if (!defaultState.empty() && state_.empty()) state_ = defaultState;
}

void Animator::Update() { stateTime_ += static_cast<float>(engine().time().deltaTime) * speed; }

VL_REGISTER(Animator) {
  vl::ComponentClass<Animator>("Animator")
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed);
}

}  // namespace game
