#pragma once
// The tween engine: a grow-only pool of tween records advanced by Update. Updates never allocate once the
// pool is warm; creating a tween allocates only when the pool grows or a callback's captures do not fit
// std::function's inline storage (16 bytes with libstdc++: two pointers).
//
// One manager serves one scene (TweenSystem owns it); tests and tools may own one directly.
// Main thread only.
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace vl {

class GameObject;
class Transform;
struct TweenRecord;

// Positions closer than this (seconds) count as reached: a 1 s tween stepped at 0.02 s completes on step 50
// although fifty float steps of 0.02 sum to slightly less than 1.
inline constexpr double kTweenTimeEpsilon = 1e-5;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();  // drops every tween without firing callbacks
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Value tweens from the getter's value at the start to `end` over `duration` seconds.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
           float duration);
  // Towards a moving end, read again at every update (the tween lands on its latest value).
  Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
           std::function<glm::vec3()> endGetter, float duration);
  // Rotation by spherical interpolation along the shorter arc.
  Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end,
           float duration);
  // Colours (RGBA) and other 4-vectors, component-wise.
  Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
           float duration);
  // Fade: only the alpha (w) moves towards `alpha`; RGB keep the values read at the start.
  Tween ToAlpha(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, float alpha,
                float duration);

  // Jump from the start position to `end`: the eased progress p moves linearly in all three axes, and
  // `numJumps` arcs (each a parabola of height `jumpPower` world units) are added to the height.
  Tween Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
             float jumpPower, int numJumps, float duration);
  // Jump towards a moving end, read again at every update (a flight to a storage cell that moves).
  Tween Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
             std::function<glm::vec3()> endGetter, float jumpPower, int numJumps, float duration);

  // Transform tweens. The target's object is held weakly and is the tween's target (for KillAll); a tween
  // whose object is destroyed ends quietly. Positions and points are world space unless "Local".
  Tween Move(Transform& t, glm::vec3 end, float duration);
  // Towards another transform's position (plus a world offset), read again at every update.
  Tween Move(Transform& t, const Transform& target, float duration, glm::vec3 offset = glm::vec3(0.0f));
  Tween LocalMove(Transform& t, glm::vec3 end, float duration);
  Tween Jump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration);
  // A jump that lands on a moving transform; if the target is destroyed mid-flight, on its last position.
  Tween Jump(Transform& t, const Transform& target, float jumpPower, int numJumps, float duration,
             glm::vec3 offset = glm::vec3(0.0f));
  Tween LocalJump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration);
  Tween Rotate(Transform& t, glm::quat end, float duration);
  Tween Rotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  Tween LocalRotate(Transform& t, glm::quat end, float duration);
  Tween LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  // Turns +Z towards a world point (as seen from the position at the start); no turn if they coincide.
  Tween LookAt(Transform& t, glm::vec3 worldPoint, float duration, glm::vec3 up = glm::vec3(0, 1, 0));
  Tween Scale(Transform& t, glm::vec3 end, float duration);  // local scale
  Tween Scale(Transform& t, float end, float duration);      // uniform local scale
  // Swings the local scale by up to `punch` around its start, `vibrato` times, decaying back to the start.
  Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10);

  Sequence CreateSequence();

  // Advances the tweens of `mode` by deltaTime (scaled game seconds) or unscaledDeltaTime (for tweens set
  // unscaled). Must not be called from a tween callback.
  void Update(UpdateMode mode, float deltaTime, float unscaledDeltaTime);

  int KillAll(TweenTargetId target, bool complete = false);     // top-level tweens of a target; returns count
  int KillAll(const Object& target, bool complete = false);     // tweens of a transform's object
  int KillAll(const Transform& target, bool complete = false);  // the same, by transform
  int KillEverything(bool complete = false);                    // every top-level tween
  int ActiveCount() const { return activeRecords_; }            // live records, nested ones included
  int Capacity() const;       // the pool's high-water mark: records in use or waiting for reuse
  void Reserve(int records);  // grows the pool ahead of need

  // The manager that issued a handle, if it still exists.
  static TweenManager* FromId(TweenId id);

 private:
  friend class TweenHandle;
  friend class Sequence;

  struct Entry {
    std::uint32_t index;
    std::uint32_t generation;
    std::uint32_t listing;  // matches the record's listing while this entry is its place in a list
  };

  static TweenRecord* Lookup(TweenId id);  // any manager's record, nullptr when stale
  TweenRecord* Find(TweenId id);           // this manager's record, nullptr when stale
  const TweenRecord* Find(TweenId id) const;
  TweenRecord& At(std::uint32_t index);
  const TweenRecord& At(std::uint32_t index) const;
  TweenId Acquire(std::uint32_t& indexOut);
  void List(std::uint32_t index);
  void Release(std::uint32_t index);
  void ReleasePending();
  TweenRecord& NewValueTween(float duration, TweenId& idOut);
  Tween NewTransformTween(Transform& t, int channel, int kind, float duration);

  void Advance(std::uint32_t index, double step);
  void Goto(std::uint32_t index, double to, bool callbacks);
  void Startup(TweenRecord& r);
  void Apply(TweenRecord& r, float progress);
  void SequenceGoto(std::uint32_t index, double fromPos, double toPos, bool firstTime, bool callbacks);
  void SequenceSpan(std::uint32_t index, double from, double to, bool callbacks);
  bool Fire(std::uint32_t index, std::uint32_t generation, TweenEvent event);  // false when stale after
  void KillRecord(std::uint32_t index, bool complete);
  void KillTree(std::uint32_t index, bool quiet);

  // Handle operations.
  void Kill(TweenId id, bool complete);
  void SetPaused(TweenId id, bool paused);
  void SetUpdate(TweenId id, UpdateMode mode, bool unscaled);
  bool Nest(TweenId sequence, TweenId child, double atTime, int how);
  void AddInterval(TweenId sequence, double seconds, bool prepend);
  void AddCallback(TweenId sequence, double atTime, TweenCallback callback, bool append);
  TweenRecord* EditableSequence(TweenId id, const char* operation);

  std::uint32_t serial_;
  std::vector<std::unique_ptr<TweenRecord[]>> blocks_;
  std::uint32_t recordCount_ = 0;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> pending_;  // killed during a callback; released once callbacks unwind
  std::vector<Entry> lists_[3];         // top-level tweens by update mode
  int activeRecords_ = 0;
  int depth_ = 0;  // callbacks in progress
  bool updating_ = false;
};

}  // namespace vl
