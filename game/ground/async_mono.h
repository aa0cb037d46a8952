#pragma once
// Staged components. The level generator drives three stages over every active staged component of the scene
// at every level build: AwakeAsync on all, then StartAsync on all, then (after the level-loaded actions)
// LateStartAsync on all. Set-up done in these stages runs in a known order relative to the level's
// construction. Per-frame work waits for GetIsReadyToUpdate().
//
// Stages re-run at every build (restarts too) on long-lived components: a component that must act once, or
// that registers callbacks in a stage, guards itself.
#include <functional>

#include "engine/core/component.h"

namespace game {

class AsyncMono : public vl::Component {
 public:
  virtual void AwakeAsync() { isAwaked_ = true; }
  virtual void StartAsync() { isStarted_ = true; }
  virtual void LateStartAsync() {
    isAwaked_ = true;
    isStarted_ = true;
  }
  bool GetIsReadyToUpdate() const { return isAwaked_ && isStarted_; }

 private:
  bool isAwaked_ = false;
  bool isStarted_ = false;
};

// A staged component with delayed calls that belong to it: disabling or destroying it drops them.
class ExtendedMono : public AsyncMono {
 public:
  // After `seconds` of game time (scaled), runs action if it is set.
  void InvokeAtTime(double seconds, std::function<void()> action);
  // Evaluates the condition now and then once per frame; the first time it holds, runs action and stops.
  void InvokeAtCondition(std::function<bool()> condition, std::function<void()> action);
};

}  // namespace game
