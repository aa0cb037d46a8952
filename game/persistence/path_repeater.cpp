/*
 * Re-runs a restored path with several painters at once, then puts them back and announces that
 * the level is ready. PathSaver's StatesRestored callback enters OnStatesRestored, which either
 * starts Replay or, with nothing to replay, sets a short timer; both lead to OnPathRepeated.
 * Transport of dug pieces is off during a replay and must be switched on again by that end step.
 * Repeated marks whether a replay is open and keeps the end step from running twice, while
 * restoreCounter_ and moversRunning_ tell when the last painter has finished.
 */
#include "game/persistence/path_repeater.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "game/digging/player_optimization.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/transparent_painter.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/meta/level_contents.h"
#include "game/persistence/path_saver.h"

namespace game {

std::vector<std::pair<int, int>> PathChunks(int n, int k) {
  std::vector<std::pair<int, int>> chunks;
  if (n < 2 || k < 1) return chunks;
  const int segments = n - 1;
  const int movers = std::min(k, segments);
  chunks.reserve(static_cast<std::size_t>(movers));
  // Multiplying before dividing spreads the remainder: 9 poses and 3 movers give 0-2, 2-5, 5-8. As
  // movers never exceed segments, each run has at least one segment, which Replay needs because it
  // divides by last - first.
  for (int i = 0; i < movers; ++i) chunks.emplace_back(i * segments / movers, (i + 1) * segments / movers);
  return chunks;
}

namespace {

PlayerShovel* Shovel(const vl::Engine& engine) {
  const ILevelContents* contents = engine.Get<ILevelContents>();
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  return player ? player->Shovel.Get() : nullptr;
}

}  // namespace

void PathRepeater::Awake() {
  // Offsets are read here, while the movers are still in their authored places; Replay later
  // detaches them. A missing mover gets a zero entry so that indices match _movers.
  moverOffsets_.clear();
  for (const vl::Ref<TransparentPainter>& mover : _movers)
    moverOffsets_.push_back(mover ? mover->transform().localPosition() : glm::vec3(0.0f));
  saver_ = gameObject().GetComponent<PathSaver>();
  if (PathSaver* saver = saver_.Get())
    saver->StatesRestored.Add(MakeCallback<&PathRepeater::OnStatesRestored>(this));
  SetMoversActive(false);
}

void PathRepeater::OnDestroy() {
  // The sequences' completion callbacks hold this object, as does the saver's callback list, so
  // both ties are cut before it goes away.
  StopSequences();
  if (PathSaver* saver = saver_.Get())
    saver->StatesRestored.Remove(MakeCallback<&PathRepeater::OnStatesRestored>(this));
}

void PathRepeater::SetMoversActive(bool active) {
  for (const vl::Ref<TransparentPainter>& mover : _movers) {
    if (TransparentPainter* m = mover.Get()) {
      m->gameObject().SetActive(active);
      m->SetEnabled(active);
    }
  }
}

void PathRepeater::SetTransportEnabled(bool enabled) {
  if (PlayerShovel* shovel = Shovel(engine())) {
    if (ResourceTransporter* transporter = shovel->Transporter.Get())
      transporter->SetIsMeshParticlesTransportEnabled(enabled);
  }
}

void PathRepeater::LateUpdate() {
  if (!Repeated) FollowCutterWidth();
}

void PathRepeater::FollowCutterWidth() {
  const vl::GameObject* cutter = _cutter.Get();
  if (!cutter) return;
  const glm::vec3 scale = cutter->transform().localScale();
  // Writes the scale only when it differs, so a steady width costs just the comparison.
  for (const vl::Ref<TransparentPainter>& mover : _movers)
    if (TransparentPainter* m = mover.Get(); m && m->transform().localScale() != scale)
      m->transform().SetLocalScale(scale);
}

void PathRepeater::StopSequences() {
  for (vl::TweenHandle& sequence : sequences_) sequence.Kill();
  sequences_.clear();
}

void PathRepeater::OnStatesRestored(const std::vector<TransformState>& states) {
  Repeated = false;
  restoreCounter_ = 0;
  ++replays_;
  // The chunk test also catches a repeater without movers: 50 poses and no movers take the short
  // way below.
  if (states.size() > 1 &&
      !PathChunks(static_cast<int>(states.size()), static_cast<int>(_movers.size())).empty()) {
    SetMoversActive(true);
    SetTransportEnabled(false);
    Replay(states);
  } else {
    InvokeAtTime(kShortPathDelay, [this] { OnPathRepeated(); });
  }
}

void PathRepeater::Replay(const std::vector<TransformState>& states) {
  auto* tweens = scene().GetSystem<vl::TweenSystem>();
  const int n = static_cast<int>(states.size());
  const auto chunks = PathChunks(n, static_cast<int>(_movers.size()));
  // A factor on the run time, not on the speed: 2 makes a run take twice as long, unless the speed
  // limit already sets the pace.
  const float a = _frameRateCurve.empty()
                      ? 1.0f
                      : _frameRateCurve.Evaluate(static_cast<float>(PlayerOptimization::StoredFrameRate()));
  const float duration = _parameters.duration;
  InvokeAtTime(duration, [] { EventManager::Invoke(GameFlowEvents::kHideLoader); });
  moversRunning_ = 0;
  StopSequences();
  // Done here as well as in LateUpdate, so the movers have the cutter's width before their first
  // step.
  FollowCutterWidth();
  // The floor keeps the divisor below positive even when _maxSpeed is zero or negative.
  const float fastest = std::max(0.01f, _maxSpeed);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    TransparentPainter* mover = _movers[i].Get();
    const auto [first, last] = chunks[i];
    const float step = std::max(0.0f, a * duration / static_cast<float>(last - first));
    // A skipped mover leaves its run unpainted and is not counted in moversRunning_, so the end
    // does not wait for it.
    if (!mover || !tweens) continue;
    const glm::vec3 offset = i < moverOffsets_.size() ? moverOffsets_[i] : glm::vec3(0.0f);
    // Turns the mover's offset with the pose: an offset of (0, 0, 2) at position (10, 0, 5),
    // turned 90 degrees about y, gives (12, 0, 5).
    const auto at = [&](int p) { return states[p].Position + states[p].Rotation * offset; };
    vl::Transform& t = mover->transform();
    // Detached so that movement of the vehicle cannot carry the mover along while it follows world
    // positions.
    t.SetParent(nullptr);
    t.SetPositionAndRotation(at(first), states[first].Rotation);
    vl::Sequence sequence = tweens->tweens().CreateSequence();
    for (int p = first + 1; p <= last; ++p) {
      // The slower of the even pace and the speed limit. With a at 1, a duration of 2 and 4
      // segments the step is 0.5 s, but a 30 m segment at 45 m/s takes 0.67 s.
      const float seconds = std::max(step, glm::length(at(p) - at(p - 1)) / fastest);
      vl::Tween move = tweens->tweens().Move(t, at(p), seconds);
      _parameters.ApplyTo(move);
      vl::Tween turn = tweens->tweens().Rotate(t, states[p].Rotation, seconds);
      _parameters.ApplyTo(turn);
      // The turn is joined to the move and has the same length, so position and rotation reach the
      // pose together before the next segment starts.
      sequence.Append(move).Join(turn);
    }
    sequence.SetLink(*this).OnComplete([this] {
      // With three running movers the first two completions count 1 and 2, and the third ends the
      // replay.
      if (++restoreCounter_ >= moversRunning_) OnPathRepeated();
    });
    sequences_.push_back(sequence);
    ++moversRunning_;
  }
  // No sequence exists to report completion, so a timer has to bring about the end step.
  if (moversRunning_ == 0) InvokeAtTime(kShortPathDelay, [this] { OnPathRepeated(); });
}

void PathRepeater::OnPathRepeated() {
  // Lets the end step through once per replay, whichever caller arrives first.
  if (Repeated) return;
  Repeated = true;
  restoreCounter_ = 0;
  StopSequences();
  // Comes before the movers are sent home, so they make that jump switched off.
  SetMoversActive(false);
  for (const vl::Ref<TransparentPainter>& mover : _movers) {
    if (TransparentPainter* m = mover.Get()) m->transform().SetParent(&transform(), false);  // back home
  }
  // Follows the reparenting because the offsets are local to this object.
  for (std::size_t i = 0; i < _movers.size() && i < moverOffsets_.size(); ++i)
    if (TransparentPainter* m = _movers[i].Get()) m->transform().SetLocalPosition(moverOffsets_[i]);
  if (PlayerShovel* shovel = Shovel(engine())) {
    // Emptied before transport is enabled below, otherwise pieces from the replay could be carried
    // off as the player's load.
    shovel->GetMeshParticlesInside().clear();  // what the replay dug was never the player's
    if (PlayerController* controller = shovel->playerController.Get())
      controller->collectResourceSlowdownTimer.Reset();
  }
  SetTransportEnabled(true);
  // Replay's own timer raises this too, but the short way never sets that timer, so the cover
  // depends on this call there.
  EventManager::Invoke(GameFlowEvents::kHideLoader);
  EventManager::Invoke(GameFlowEvents::kLevelPrepared);
}

VL_REGISTER(PathRepeater) {
  vl::ComponentClass<PathRepeater>("PathRepeater")
      .Base<ExtendedMono>()
      .Field("_frameRateCurve", &PathRepeater::_frameRateCurve)
      .Field("_movers", &PathRepeater::_movers)
      .Field("_parameters", &PathRepeater::_parameters)
      .Field("_cutter", &PathRepeater::_cutter)
      .Field("_maxSpeed", &PathRepeater::_maxSpeed);
}

}  // namespace game
