#pragma once
// Small movers of the zone plots and what stands on them.
//   ObjectLocker      a barrier that stays while the player has won fewer than unlockCount levels and is gone
//                     for good after (it never comes back)
//   ProcPosChanger    moves its object smoothly to a point (chests and the tutorial raise and sink buildings)
//   ProcScaleChanger  grows its object back to its first scale, or shrinks it to nothing
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/tween/tween.h"

namespace game {

enum class OBJ_UNLOCK_TYPE : int32_t { COMPLETED_LEVELS = 0 };

class ObjectLocker : public vl::Component {
 public:
  OBJ_UNLOCK_TYPE unlockType = OBJ_UNLOCK_TYPE::COMPLETED_LEVELS;
  int32_t unlockCount = 1;  // wins that remove the barrier
  bool isCheckInUpdate = true;
  bool isUnlocked = false;

  void CheckUnlock();  // unlocked once the wins reach unlockCount
  void Update() override;
};

class ProcPosChanger : public vl::Component {
 public:
  float replaceDuration = 0.8f;  // seconds of a move asked for with duration 0
  bool isMove = false;
  glm::vec3 prevPos{0.0f};

  // Remembers the position, then (unless a move runs and isIgnorePrevMove is false) moves to target over
  // customDuration seconds (replaceDuration for 0) and runs onComplete at the end.
  void ReplaceSmoothlyTo(const glm::vec3& target, std::function<void()> onComplete = {},
                         float customDuration = 0.0f, bool isIgnorePrevMove = false);
  glm::vec3 GetPrevPosition() const { return prevPos; }

 private:
  vl::Tween move_;
  // Kept here, not in the tween's callback: a callback holding it would not fit the callback's own room and
  // every move (a building rising at the end of the tutorial) would allocate.
  std::function<void()> onComplete_;
};

class ProcScaleChanger : public vl::Component {
 public:
  glm::vec3 initScale{1.0f};
  float showDuration = 0.8f;  // seconds, plus a random extra in [-0.1, 1.5)
  float hideDuration = 0.8f;  // seconds
  bool isHidden = false;

  void ShowSmoothly(std::function<void()> onComplete = {});  // when hidden: back to the first scale
  void HideSmoothly(std::function<void()> onComplete = {});  // when shown: to nothing

  void Awake() override;  // remembers the first scale
  void OnDestroy() override;

 private:
  vl::Tween scale_;
  vl::RandomStream rng_;
};

}  // namespace game
