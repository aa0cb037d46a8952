#pragma once
// SaveableMono: a component that keeps its own state across a level change: the flow calls Save on every one
// (active or not) at next level, and Load on every one at restart, so each takes back what it last saved.
// The base keeps nothing; the sand generator, the sand cleaner and the collection tabs derive from it.
#include "game/ground/async_mono.h"

namespace game {

class SaveableMono : public AsyncMono {
 public:
  virtual void Save() {}
  virtual void Load() {}
};

}  // namespace game
