#pragma once
// PathRepeater: replays the vehicle's recorded path after a restore so the dug ground is painted and dug
// again. Repeated is false while such a replay runs and true otherwise; the cutting contact reads it to keep
// the replay silent (no effects, sounds or haptics for replayed cells).
//
// Only the flag lives here so far; the recording and the replay movers build on it.
#include "game/ground/async_mono.h"

namespace game {

class PathRepeater : public ExtendedMono {
 public:
  static bool Repeated;  // true: no replay running (the state of a level that restores nothing)
};

}  // namespace game
