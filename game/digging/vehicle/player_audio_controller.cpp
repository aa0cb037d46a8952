/*
 * Every LateUpdate turns the controller's isStand and speed into a target volume and pitch, moves
 * the current values one step towards it and sends them to the running loop. OnEnable puts the
 * values back to idle and OnDisable ends the loop, with started_ recording whether this component
 * has it running.
 */
#include "game/digging/vehicle/player_audio_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/sound_player.h"
#include "game/ground/sound_system.h"

namespace game {
namespace {

// One step of a glide: towards target by at most `step`.
float Towards(float value, float target, float step) {
  // Landing on the target when it is within one step prevents swinging around it: with a step of
  // 0.05, 0.35 becomes 0.40, and 0.78 becomes 0.80.
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

}  // namespace

// With the default parameters, half speed gives k = 0.75, so the volume is 0.35 + 0.45 * 0.75 =
// 0.6875 and the pitch 0.8 + 0.55 * 0.75 = 1.2125.
AudioParameters PlayerAudioController::Target(bool standing, float speedShare) const {
  if (standing) return _idleParameters;
  // A share that is not a number counts as 0, because clamp alone would let it through to the
  // sound.
  const float t = std::clamp(std::isfinite(speedShare) ? speedShare : 0.0f, 0.0f, 1.0f);
  // Even a crawl is well above idle: the engine works hardest when the sand holds it back.
  const float k = 0.5f + 0.5f * t;
  return {_idleParameters.volume + (_moveParameters.volume - _idleParameters.volume) * k,
          _idleParameters.pitch + (_moveParameters.pitch - _idleParameters.pitch) * k};
}

void PlayerAudioController::OnEnable() {
  _previousState = false;
  current = _idleParameters;
  started_ = false;
}

void PlayerAudioController::OnDisable() {
  // A loop that never started here is not stopped.
  if (started_) SoundPlayer::StopLoopFX(kEngineSound);
  started_ = false;
}

void PlayerAudioController::LateUpdate() {
  const PlayerController* controller = _controller.Get();
  if (!controller) return;
  if (!started_) {
    SoundPlayer::PlayLoopFX(kEngineSound);
    started_ = SoundPlayer::IsLooping(kEngineSound);
    if (!started_) return;  // sound off: asked again next frame, so turning sound on brings the engine back
  }
  const bool standing = controller->isStand;
  if (standing != _previousState) _previousState = standing;
  const float share = controller->movementSpeed > 0.0f
                          ? controller->currentMovementSpeed / controller->movementSpeed
                          : 0.0f;
  const AudioParameters target = Target(standing, share);
  const float seconds = static_cast<float>(engine().time().deltaTime);
  // The lower bound avoids dividing by a zero _duration; the change is then practically immediate.
  const float span = std::max(_duration, 1e-3f);
  // Rates that cover the whole idle-to-move distance in _duration.
  const float volumeStep = std::abs(_moveParameters.volume - _idleParameters.volume) / span * seconds;
  // Each value has its own rate, so both cover their full range in the same time.
  const float pitchStep = std::abs(_moveParameters.pitch - _idleParameters.pitch) / span * seconds;
  // The tiny minimum keeps the step above zero when no time has passed.
  current.volume = Towards(current.volume, target.volume, std::max(volumeStep, 1e-6f));
  current.pitch = Towards(current.pitch, target.pitch, std::max(pitchStep, 1e-6f));
  // The glide above goes on even without a sound system.
  if (SoundSystem* system = SoundPlayer::soundSystem()) {
    system->SetLoopVolume(kEngineSound, current.volume);
    system->SetLoopPitch(kEngineSound, current.pitch);
  }
}

VL_REGISTER(PlayerAudioController) {
  vl::Record<AudioParameters>("AudioParameters")
      .Field("volume", &AudioParameters::volume)
      .Field("pitch", &AudioParameters::pitch);
  vl::ComponentClass<PlayerAudioController>("PlayerAudioController")
      .Field("_controller", &PlayerAudioController::_controller)
      .Field("_idleParameters", &PlayerAudioController::_idleParameters)
      .Field("_moveParameters", &PlayerAudioController::_moveParameters)
      .Field("_duration", &PlayerAudioController::_duration);
}

}  // namespace game
