#pragma once
// PathRepeater: after a restore, replays the vehicle's recorded path (PathSaver on the same object) with a
// few invisible painters (_movers) that run along it quickly, so the dug ground is painted and dug again
// while the loading cover stays up. Repeated (PathReplay, beside the cutting contact that reads it) is
// false while such a replay runs and true otherwise: replayed cells get no effects, sounds or haptics.
//
// The path of n poses is cut into one consecutive run per mover, neighbouring runs sharing their end pose, so
// that every pose is covered; with fewer segments than movers the extra movers stay idle (see PathChunks).
// Each mover takes about a x Duration seconds, a being _frameRateCurve at the stored frame rate ("FPS"),
// and longer on a long path: a mover never runs faster than _maxSpeed, so the cutting contact (which tests
// every frame of a replay) sees every cell it passes. A mover rides its pose as it rode the vehicle (its
// authored local position, ahead where the cutter digs) and takes the cutter's width (_cutter's local
// scale, which the width upgrade sets), so the replay digs the ground the vehicle dug.
// "Hide_Loader" is raised Duration seconds after the start and again with "Level_Prepared" at the end.
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_parameters.h"
#include "game/digging/vehicle/path_replay.h"
#include "game/ground/async_mono.h"
#include "game/persistence/snapshot_records.h"

namespace game {

class PathSaver;
class TransparentPainter;

// The runs of poses, as [first, last] indices, that k movers replay for a path of n poses: n - 1 segments
// split as evenly as possible over min(k, n - 1) movers, each run starting where the previous ended.
// Empty when n < 2 or k < 1. 10 poses and 3 movers give 0-3, 3-6, 6-9.
std::vector<std::pair<int, int>> PathChunks(int n, int k);

class PathRepeater : public ExtendedMono, public PathReplay {
 public:
  static constexpr float kShortPathDelay =
      0.2f;  // seconds before the end step of a path with nothing to replay

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::AnimationCurve _frameRateCurve;  // frame rate -> speed factor (1 when the curve is empty)
  std::vector<vl::Ref<TransparentPainter>> _movers;
  vl::TweenParameters _parameters;  // duration (seconds of one mover's run), ease, update mode
  vl::Ref<vl::GameObject> _cutter;  // the vehicle's cutting collider object; none: movers keep their scale
  float _maxSpeed = 45.0f;          // metres a second: 0.75 m a frame, under a third of the 2.4 m cutter

  int restoreCounter() const { return restoreCounter_; }
  int replays() const { return replays_; }  // replays started in this run

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;  // while replaying: the movers follow the cutter's width

 private:
  void OnStatesRestored(const std::vector<TransformState>& states);
  void Replay(const std::vector<TransformState>& states);
  void OnPathRepeated();
  void SetMoversActive(bool active);
  void SetTransportEnabled(bool enabled);
  void StopSequences();
  void FollowCutterWidth();

  vl::Ref<PathSaver> saver_;
  std::vector<vl::TweenHandle> sequences_;
  std::vector<glm::vec3> moverOffsets_;  // each mover's authored local position on the vehicle
  int restoreCounter_ = 0;
  int moversRunning_ = 0;
  int replays_ = 0;
};

}  // namespace game
