#pragma once
// FinishObjectsHandler: the finish area of the older runner levels. At start it records the decorations
// under envHolderTrans and hides them; ShowFinishEnvironment (the runner's finish trigger) locks the arena
// and grows every decoration back from a flat scale, then pours every live piece of the level into the
// shovel, and the level's sale zone starts selling it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// The barrier of the runner's finish arena: shown once locked.
class BridgeArenaLocker : public vl::Component {
 public:
  vl::Ref<vl::GameObject> barrier;  // activated by Lock; none: nothing to show
  bool isLocked = false;

  void Lock();
};

// One decoration of the finish area as it was authored.
struct EnvInfo {
  vl::Ref<vl::GameObject> decoration;
  float initScaleX = 1.0f, initScaleY = 1.0f, initScaleZ = 1.0f;
  float appearDuration = 0.4f;  // seconds of its growing tween
};

class FinishObjectsHandler : public vl::Component {
 public:
  vl::Ref<vl::GameObject> envHolderTrans;  // parent of the finish decorations
  vl::Ref<BridgeArenaLocker> bridgeArenaLocker;
  std::vector<EnvInfo> envInfos;
  float appearEnvDuration = 0.4f;  // seconds each decoration takes to grow back
  bool isEnvAppeared = false;

  // Once: lock the arena, grow the decorations, show them, hand every live piece to the vehicle's shovel
  // and start the sale zone's selling run.
  void ShowFinishEnvironment();

  void Start() override;
};

}  // namespace game
