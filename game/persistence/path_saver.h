#pragma once
// PathSaver: records the path of its object (the vehicle) as poses, oldest first, for the snapshot: a pose at
// start, then one each time the object has moved more than _minDistance from the last one. The path is what
// the replay repaints and re-digs after a restore (see PathRepeater).
#include <vector>

#include "game/ground/async_mono.h"
#include "game/ground/events/callback_list.h"
#include "game/persistence/saveable.h"
#include "game/persistence/snapshot_records.h"

namespace game {

class PathSaver : public ExtendedMono, public ISaveable {
 public:
  static constexpr std::size_t kReservedPoses = 4096;  // a long session's path, so recording never allocates

  // ---- Authored -------------------------------------------------------------------------------------------
  float _minDistance = 1.0f;        // metres moved before the next pose
  std::int32_t _minPathLength = 2;  // fewest poses worth saving

  // ---- State ----------------------------------------------------------------------------------------------
  std::vector<TransformState> States;
  CallbackList<const std::vector<TransformState>&> StatesRestored;  // after every restore, with States
  TransformState _lastState;

  float GetMinDistance() const { return _minDistance; }

  const char* SaverName() const override { return "PathSaver"; }
  void CaptureInto(vl::nrbf::Value& state) override;           // States when long enough, else null
  std::size_t PrepareCapture(vl::nrbf::Value* kept) override;  // room for the poses States has room for
  void RestoreState(const vl::nrbf::Value& state) override;

  void Awake() override { States.reserve(kReservedPoses); }
  void Start() override { Record(); }
  void LateUpdate() override;

 private:
  void Record();
  RecordList<TransformState> list_;
};

}  // namespace game
