/*
 * Switches the digging look on and off: the scale, the animator speed and the event senders.
 * OnStarted and OnEnded can be called every frame, since _isStarted lets only a change through.
 * Reset serves both as the end of digging and as the starting state.
 */
#include "game/digging/vehicle/cutting_effector.h"

#include "engine/core/registry.h"
#include "game/digging/vehicle/scale_tweener.h"
#include "game/ground/event_senders.h"
#include "game/toolkit/animator.h"

namespace game {

const int32_t CuttingEffector::Speed = Animator::StringToHash("Speed");

void SendAll(const std::vector<vl::Ref<vl::Component>>& senders) {
  for (const vl::Ref<vl::Component>& ref : senders)
    if (IEventSender* sender = AsEventSender(ref.Get())) sender->Send();
}

void CuttingEffector::StartAsync() {
  // Reset also sends _onEnded, so those senders fire once at the start, before any digging.
  Reset();
  AsyncMono::StartAsync();
}

void CuttingEffector::Reset() {
  _isStarted = false;
  if (ScaleTweener* s = _scaler.Get()) s->Tween(_defaultScale);
  if (Animator* a = _animator.Get()) a->SetFloat(Speed, _defaultSpeed);
  SendAll(_onEnded);
}

void CuttingEffector::OnStarted() {
  // A call that comes too early leaves _isStarted false, so a later call can still start the look.
  if (_isStarted || !GetIsReadyToUpdate()) return;
  _isStarted = true;
  if (ScaleTweener* s = _scaler.Get()) s->Tween(_activeScale);
  if (Animator* a = _animator.Get()) a->SetFloat(Speed, _activeSpeed);
  SendAll(_onStarted);
}

void CuttingEffector::OnEnded() {
  // Without this test, a call in every frame would start the tween anew and send _onEnded each
  // time.
  if (_isStarted) Reset();
}

VL_REGISTER(CuttingEffector) {
  vl::ComponentClass<CuttingEffector>("CuttingEffector")
      .Base<AsyncMono>()
      .Field("_scaler", &CuttingEffector::_scaler)
      .Field("_defaultScale", &CuttingEffector::_defaultScale)
      .Field("_activeScale", &CuttingEffector::_activeScale)
      .Field("_animator", &CuttingEffector::_animator)
      .Field("_defaultSpeed", &CuttingEffector::_defaultSpeed)
      .Field("_activeSpeed", &CuttingEffector::_activeSpeed)
      .Field("_onStarted", &CuttingEffector::_onStarted)
      .Field("_onEnded", &CuttingEffector::_onEnded);
}

}  // namespace game
