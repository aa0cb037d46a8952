#pragma once
// PlayerAudioController: the vehicle's engine sound, the "Engine" loop, from the vehicle's enabling to its
// disabling. Standing, it idles at _idleParameters; driving, it rises towards _moveParameters with the
// speed (a vehicle slowed by hard sand sounds laboured). Volume and pitch glide to each new target over
// _duration seconds, so starting and stopping are heard as the engine spinning up and down.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PlayerController;

struct AudioParameters {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 1 = the clip as made
};

class PlayerAudioController : public vl::Component {
 public:
  static constexpr const char* kEngineSound = "Engine";

  vl::Ref<PlayerController> _controller;
  AudioParameters _idleParameters{0.35f, 0.8f};
  AudioParameters _moveParameters{0.8f, 1.35f};
  float _duration = 0.2f;  // seconds from one state's values to the other's

  // ---- State ----------------------------------------------------------------------------------------------
  bool _previousState = false;  // standing at the last change; moving at start, so a standing start idles
  AudioParameters current;      // what the loop plays now

  // The target for a speed share (0 = standing, 1 = full speed).
  AudioParameters Target(bool standing, float speedShare) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool started_ = false;
};

}  // namespace game
