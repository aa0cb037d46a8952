#pragma once
// Animator: named animation states and parameters on an object, the part of an animation controller that
// game logic talks to. Play switches the current state; parameters (floats, bools) are set by id, the id
// being StringToHash of the name, so hot paths pass an integer kept in a static.
//
// States carry no clips here: presentation components read the current state and the parameters (a lid
// that shows "FullStack", teeth whose "Speed" scales a spin) and animate the object themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace game {

class Animator : public vl::Component {
 public:
  // Authored.
  std::string defaultState;  // state entered at Awake ("" = none)
  float speed = 1.0f;        // playback speed multiplier

  static int32_t StringToHash(std::string_view name);  // stable over runs (FNV-1a)

  // Enters `state` from its start; playing the current state again restarts it.
  void Play(std::string_view state);
  const std::string& currentState() const { return state_; }
  bool IsInState(std::string_view state) const { return state_ == state; }
  int playCount() const { return plays_; }        // Play calls so far
  float stateTime() const { return stateTime_; }  // seconds in the current state, scaled by speed

  void SetFloat(int32_t id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int32_t id, float def = 0.0f) const;
  void SetBool(int32_t id, bool value) { SetFloat(id, value ? 1.0f : 0.0f); }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int32_t id) const { return GetFloat(id) != 0.0f; }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  float GetFloat(std::string_view name, float def = 0.0f) const { return GetFloat(StringToHash(name), def); }

  void Awake() override;
  void Update() override;

 private:
  struct Parameter {
    int32_t id;
    float value;
  };
  std::string state_;
  std::vector<Parameter> parameters_;  // a handful per animator: a linear search beats a map
  float stateTime_ = 0.0f;
  int plays_ = 0;
};

}  // namespace game
