#pragma once
// SaveableMono: a component that keeps its own state across a level change: the flow calls Save on every one
// (active or not) at next level, and Load on every one at restart, so each takes back what it last saved.
#include "game/ground/async_mono.h"

namespace game {

class SaveableMono : public AsyncMono {
 public:
  virtual void Save() = 0;
  virtual void Load() = 0;
};

}  // namespace game
