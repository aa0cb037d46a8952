#pragma once
// Tween handles. A handle names one record of a TweenManager by index and generation: once the tween is
// killed or has finished, every copy of its handle is stale (IsActive() is false) and every call on it is
// a quiet no-op, even after the record has been reused for another tween.
//
// Timing, as in the usual tween libraries:
// - a tween waits `delay` seconds, then starts (captures its start value from the getter, fires OnStart) and
//   plays `duration` seconds per loop; a tween of zero duration completes at its first update after the
//   delay.
// - every update fires OnUpdate; the end of each loop fires OnStepComplete (at most once per update); the
//   end of the last loop fires OnComplete; a tween that ends for any reason fires OnKill, exactly once.
// - loops: 1 by default, -1 is infinite; Yoyo plays every other loop backwards (with the ease mirrored).
// - the default ease is OutQuad for tweens and Linear for sequences.
// - a tween whose target or link object is destroyed ends quietly: no callback at all.
// Callbacks may kill tweens and create new ones; tweens created during an update first move in the next.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace vl {

class TweenManager;

enum class LoopType { Restart, Yoyo };
enum class UpdateMode { Normal, Late, Fixed };  // after Update, after LateUpdate, in each fixed step
// Fast: the shorter way between two rotations. Beyond360: the Euler angles (degrees) themselves move, so a
// yaw from 0 to 360 turns a full circle.
enum class RotateMode { Fast, Beyond360 };

using TweenTargetId = std::uint64_t;  // what KillAll(target) matches; 0 is "no target"
using TweenCallback = std::function<void()>;

enum class TweenEvent { Start, Update, StepComplete, Complete, Kill };

struct TweenId {
  std::uint32_t manager = 0;     // serial of the owning manager (0: a null handle)
  std::uint32_t index = 0;       // record slot
  std::uint32_t generation = 0;  // record generation when the handle was made
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

// The queries and controls shared by tweens and sequences.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;   // not yet finished or killed
  bool IsPlaying() const;  // active and not paused (also while waiting for its delay)
  bool IsNested() const;   // inside a sequence, which then controls it
  float Duration(bool includeLoops = false) const;  // seconds, without delay; -1 when infinite with loops
  float Elapsed(bool includeLoops = true) const;    // seconds played since the start (after the delay)
  int CompletedLoops() const;

  void Kill(bool complete = false);  // complete: jump to the end first and fire OnComplete
  void Complete();                   // Kill(true); an infinite tween completes its current loop
  void Pause();
  void Play();

  TweenId id() const { return id_; }
  friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.id_ == b.id_; }

 protected:
  explicit TweenHandle(TweenId id) : id_(id) {}
  TweenManager* manager() const;  // nullptr once the manager is gone

  void SetEaseImpl(Ease ease, float overshoot);
  void SetEaseImpl(const AnimationCurve& curve);
  void SetDelayImpl(float seconds);
  void SetLoopsImpl(int loops, LoopType type);
  void SetUpdateImpl(UpdateMode mode, bool unscaled);
  void SetUnscaledImpl(bool unscaled);
  void SetTargetImpl(TweenTargetId target);
  void SetRelativeImpl(bool relative);
  void SetLinkImpl(const Object& owner);
  void SetCallbackImpl(TweenEvent event, TweenCallback callback);

  TweenId id_;
};

// Fluent setters returning the handle's own type, so that settings chain on tweens and sequences alike.
// Timing setters (delay, loops, update mode) are ignored once a tween has started or is nested.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;
  Self& SetEase(Ease ease, float overshoot = kDefaultBackOvershoot) {
    SetEaseImpl(ease, overshoot);
    return self();
  }
  // A curve over [0, curve.endTime()] mapping time to progress (0 at the start, 1 at the end).
  Self& SetEase(const AnimationCurve& curve) {
    SetEaseImpl(curve);
    return self();
  }
  Self& SetDelay(float seconds) {
    SetDelayImpl(seconds);
    return self();
  }
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    SetLoopsImpl(loops, type);
    return self();
  }
  Self& SetUpdate(UpdateMode mode, bool unscaled = false) {
    SetUpdateImpl(mode, unscaled);
    return self();
  }
  Self& SetUnscaled(bool unscaled = true) {
    SetUnscaledImpl(unscaled);
    return self();
  }  // ignore the time scale
  Self& SetTarget(TweenTargetId target) {
    SetTargetImpl(target);
    return self();
  }
  Self& SetRelative(bool relative = true) {
    SetRelativeImpl(relative);
    return self();
  }  // end = start + end
  // Ties the tween to an object (usually the component whose members its callbacks touch): once the object
  // is destroyed the tween ends at its next update without calling any callback, OnKill included.
  Self& SetLink(const Object& owner) {
    SetLinkImpl(owner);
    return self();
  }
  Self& OnStart(TweenCallback f) {
    SetCallbackImpl(TweenEvent::Start, std::move(f));
    return self();
  }
  Self& OnUpdate(TweenCallback f) {
    SetCallbackImpl(TweenEvent::Update, std::move(f));
    return self();
  }
  Self& OnStepComplete(TweenCallback f) {
    SetCallbackImpl(TweenEvent::StepComplete, std::move(f));
    return self();
  }
  Self& OnComplete(TweenCallback f) {
    SetCallbackImpl(TweenEvent::Complete, std::move(f));
    return self();
  }
  Self& OnKill(TweenCallback f) {
    SetCallbackImpl(TweenEvent::Kill, std::move(f));
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

 private:
  friend class TweenManager;
  friend class Sequence;
  explicit Tween(TweenId id) { id_ = id; }
};

// A timeline of tweens, intervals and callbacks. Positions are seconds from the sequence's start; its
// duration is the end of its last element. A sequence can be nested in another like any tween. Elements
// are added before the sequence's first update; the added tweens must not have started either.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  Sequence& Append(const TweenHandle& t);                // at the current end
  Sequence& Prepend(const TweenHandle& t);               // at 0, moving everything else later
  Sequence& Join(const TweenHandle& t);                  // with the previous Append, Insert or interval
  Sequence& Insert(float atTime, const TweenHandle& t);  // at a fixed position
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float atTime, TweenCallback callback);

  operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

 private:
  friend class TweenManager;
  explicit Sequence(TweenId id) { id_ = id; }
};

}  // namespace vl
