#include "game/digging/player_optimization.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/params.h"
#include "game/digging/player_shovel.h"
#include "game/digging/runtime_frame_rate_meter.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

// The authored group size of the live Params. Every adaptation writes its scaled group into Params, so a
// later PlayerOptimization (the next level's vehicle) must not read its base from there: the base is taken
// from a Params object the first time it is adapted and kept for that object.
struct AuthoredGroup {
  vl::Ref<Params> params;
  int32_t count = 0;
};
AuthoredGroup& Authored() {
  static AuthoredGroup authored;
  return authored;
}

int32_t AuthoredGroupCountOf(Params& params) {
  AuthoredGroup& a = Authored();
  if (a.params.Get() != &params) {
    a.params = vl::Ref<Params>(&params);
    a.count = params.meshParticlesCountToGroup;
  }
  return a.count;
}

// An authored curve left empty reads as "no change" rather than as a factor of 0, which would leave the
// shovel without room and without a group.
float FactorOf(const vl::AnimationCurve& curve, float frameRate) {
  return curve.empty() ? 1.0f : curve.Evaluate(frameRate);
}

}  // namespace

int PlayerOptimization::RoundHalfEven(float x) {
  const double v = static_cast<double>(x);
  const double f = std::floor(v);
  const double diff = v - f;
  double r = f;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
  return static_cast<int>(r);
}

int PlayerOptimization::StoredFrameRate() { return Prefs().GetInt(kFrameRateKey, kDefaultFrameRate); }

void PlayerOptimization::Start() {
  if (!_frameRateMeter) _frameRateMeter = gameObject().GetComponent<RuntimeFrameRateMeter>();
  if (!_shovel) {
    if (Player* player = gameObject().GetComponentInParent<Player>()) _shovel = player->Shovel;
    if (!_shovel) _shovel = gameObject().GetComponentInChildren<PlayerShovel>(true);
  }
  if (RuntimeFrameRateMeter* meter = _frameRateMeter.Get())
    meter->Subscribe(MakeCallback(this, &PlayerOptimization::OnFrameRateMeasured)).AddTo(disposal_);
  else
    vl::LogError(gameObject().name() + ": PlayerOptimization has no RuntimeFrameRateMeter on its object");
  if (Params* params = Params::Instance) _defaultResourcesGroupCount = AuthoredGroupCountOf(*params);
  EventManager::Add(GameFlowEvents::kEndGame, MakeCallback(this, &PlayerOptimization::OnEndGame))
      .AddTo(disposal_);
}

void PlayerOptimization::OnDestroy() { disposal_.Dispose(); }

void PlayerOptimization::OnFrameRateMeasured(float frameRate) {
  if (PlayerShovel* shovel = _shovel.Get())
    shovel->SetCapacityScale(FactorOf(_resourcesInShovelProcessor, frameRate));
  if (Params* params = Params::Instance) {
    const int32_t base = AuthoredGroupCountOf(*params);
    params->meshParticlesCountToGroup =
        RoundHalfEven(FactorOf(_resourcesGroupProcessor, frameRate) * static_cast<float>(base));
  }
}

void PlayerOptimization::OnEndGame() {
  RuntimeFrameRateMeter* meter = _frameRateMeter.Get();
  // A game that ends before the first sample has measured nothing: storing 0 would make the next level
  // thin its sand planes to the minimum.
  if (!meter || meter->Meter().SampleCount() == 0) return;
  Prefs().SetInt(kFrameRateKey, static_cast<int32_t>(meter->Meter().LastValue));
}

VL_REGISTER(PlayerOptimization) {
  vl::ComponentClass<PlayerOptimization>("PlayerOptimization")
      .Field("_resourcesInShovelProcessor", &PlayerOptimization::_resourcesInShovelProcessor)
      .Field("_resourcesGroupProcessor", &PlayerOptimization::_resourcesGroupProcessor)
      .Field("_shovel", &PlayerOptimization::_shovel);
}

}  // namespace game
