#pragma once
// PathReplay: whether the vehicle's recorded path is being replayed after a restore. The replay
// (PathRepeater, in the persistence library, which derives from this so that the flag reads as
// PathRepeater::Repeated) clears it when it starts and sets it at its end, as does the snapshot's load
// failure; the cutting contact reads it to keep replayed cells silent.
namespace game {

struct PathReplay {
  static inline bool Repeated = true;  // true: no replay running (the state of a level that restores nothing)
};

}  // namespace game
