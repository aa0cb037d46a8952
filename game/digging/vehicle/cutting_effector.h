#pragma once
// CuttingEffector: the vehicle's "digging" look. The vehicle calls OnStarted every frame it moves slower
// than full speed (it is cutting into sand) and OnEnded otherwise; the effector widens its strip, speeds up
// its animation and fires its authored senders once per change.
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace game {

class Animator;
class ScaleTweener;

class CuttingEffector : public AsyncMono {
 public:
  static const int32_t Speed;  // animator parameter id of "Speed"

  vl::Ref<ScaleTweener> _scaler;
  float _defaultScale = 0.3f;
  float _activeScale = 0.7f;
  vl::Ref<Animator> _animator;
  float _defaultSpeed = 1.0f;
  float _activeSpeed = 3.0f;
  std::vector<vl::Ref<vl::Component>> _onStarted;  // event senders (IEventSender), sent in order
  std::vector<vl::Ref<vl::Component>> _onEnded;
  bool _isStarted = false;

  void OnStarted();  // ignored when started already or before the staged start completes
  void OnEnded();    // ignored when not started

  void StartAsync() override;  // resets to the ended look

 private:
  void Reset();
};

// Sends every sender of the list that is still there.
void SendAll(const std::vector<vl::Ref<vl::Component>>& senders);

}  // namespace game
