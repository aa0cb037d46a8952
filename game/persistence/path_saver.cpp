/*
 * Records poses by distance travelled, hands them to the snapshot and replaces them from a
 * restored one. Each restore ends by passing the resulting path to the listeners, even when it is
 * empty.
 */
#include "game/persistence/path_saver.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace game {

void PathSaver::Record() {
  _lastState = {transform().position(), transform().rotation(), transform().localScale()};
  States.push_back(_lastState);
}

void PathSaver::LateUpdate() {
  if (!GetIsReadyToUpdate()) return;
  // Measured from the last recorded pose, not the last frame, so slow movement adds up until it
  // passes the limit.
  if (glm::distance(transform().position(), _lastState.Position) > _minDistance) Record();
}

std::size_t PathSaver::PrepareCapture(vl::nrbf::Value* kept) {
  list_.Reserve(std::max(States.capacity(), kReservedPoses));
  if (kept) list_.ReserveIn(*kept);
  return list_.MostBytes();
}

void PathSaver::CaptureInto(vl::nrbf::Value& state) {
  if (static_cast<std::int64_t>(States.size()) < _minPathLength)
    list_.Release(state);
  else
    list_.Fill(state, States);
}

void PathSaver::RestoreState(const vl::nrbf::Value& state) {
  std::vector<TransformState> restored;
  // An unreadable or too short list becomes an empty path, and partly read poses are dropped.
  if (!FromList(state, restored) || static_cast<std::int64_t>(restored.size()) < _minPathLength)
    restored.clear();
  States = std::move(restored);
  // Reserved again because the move brings in the restored vector's own storage.
  States.reserve(kReservedPoses);
  _lastState = States.empty() ? TransformState{} : States.back();
  StatesRestored.Invoke(States);
}

VL_REGISTER(PathSaver) {
  vl::ComponentClass<PathSaver>("PathSaver")
      .Base<ExtendedMono>()
      .Field("_minDistance", &PathSaver::_minDistance)
      .Field("_minPathLength", &PathSaver::_minPathLength);
}

}  // namespace game
