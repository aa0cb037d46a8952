// Index: records and the manager registry · creation · update and goto · sequences · kill · handles
#include "engine/tween/tween_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vl {

// ---------------------------------------------------------------------------------------------------------
// Records and the manager registry
// ---------------------------------------------------------------------------------------------------------

namespace {

// Runs tweens and sequences from a pool of reusable records, which handles name by manager serial,
// slot and generation. Creation fills a record and puts it on the list of its update mode; Update
// walks one list, Advance spends the delay, and Goto sets the position, applies the value and
// fires callbacks. A sequence hands its time to its children through SequenceGoto and
// SequenceSpan, which call Goto again. User code may kill tweens in the middle of this, so a kill
// bumps the generation and only queues the slot, which is released when the nesting count depth_
// is back at zero.
constexpr std::uint32_t kNone = 0xffffffffu;
constexpr std::uint32_t kBlockSize = 256;  // records per block; blocks never move, so references stay valid
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Selects which start and end fields and which accessors Startup and Apply use. Jump and Punch
// work on vec3 channels; Alpha shares the vec4 accessors but changes only w.
enum class ValueKind : std::uint8_t { Float, Vec3, Quat, Vec4, Alpha, Jump, Punch, Sequence };

// Where a tween reads and writes its value: its getter and setter, or a property of its target transform.
enum class Channel : std::uint8_t {
  Function,
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  EulerAngles,
  LocalEulerAngles,
  LocalScale
};

// The order must match kNames in Nest, which is indexed with these values.
enum class NestHow { Append, Prepend, Join, Insert };

// Handles carry the serial of their manager; a handle whose manager is gone finds nothing. There are only a
// few managers alive at once (one per loaded scene), so a linear search is the simplest correct map.
struct ManagerRegistry {
  std::vector<std::pair<std::uint32_t, TweenManager*>> live;
  std::uint32_t nextSerial = 1;
};

// A function-local static, built by the first manager's constructor at the latest, so it outlives
// managers of static storage and their destructors can still remove themselves.
ManagerRegistry& Registry() {
  static ManagerRegistry registry;
  return registry;
}

// NaN, infinities and negatives are all replaced: -0.5 logs a warning and gives 0. Callers can add
// the result to a timeline without further tests.
double SanitizeSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
  LogWarning(fmt::format("Tween: {} {} is not a valid time; using 0", what, seconds));
  return 0.0;
}

// With overshooting eases p may lie outside [0, 1], and the result then extrapolates: Mix(0, 10,
// 1.1) is about 11.
template <class V>
V Mix(const V& a, const V& b, float p) {
  return a * (1.0f - p) + b * p;  // exact at both ends, unlike a + (b - a) * p
}

// Height factor of the jump arcs at progress p: numJumps parabolas 4u(1 - u), each peaking at 1.
float JumpArc(float p, int numJumps) {
  // Written as a negation so that NaN is caught too. Progress outside (0, 1), as overshooting
  // eases give, gets no height.
  if (!(p > 0.0f) || p >= 1.0f) return 0.0f;
  const float x = p * static_cast<float>(numJumps);
  // Two jumps at p = 0.25 give x = 0.5, u = 0.5 and a height of 1; at p = 0.5 x is 1 and u is 0,
  // the landing between the arcs.
  const float u = x - std::floor(x);
  return 4.0f * u * (1.0f - u);
}

bool Finite(const glm::vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return Finite(glm::vec4(q.x, q.y, q.z, q.w)); }

}  // namespace

struct SequenceItem {
  double start = 0.0;           // seconds from the sequence's start
  std::uint32_t child = kNone;  // record of a nested tween, or kNone for a callback
  TweenCallback callback;
};

struct TweenRecord {
  // Identity; kept across reuse.
  std::uint32_t generation = 1;
  // Bumped whenever the record is put on a mode list; an entry counts only while it holds the
  // newest number. Without it, switching from Normal to Late and back would leave two valid
  // entries in one list and advance the tween twice per update.
  std::uint32_t listing = 0;
  // Settings.
  std::uint32_t parent = kNone;
  ValueKind kind = ValueKind::Float;
  UpdateMode mode = UpdateMode::Normal;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool live = false;
  bool unscaled = false;
  bool relative = false;
  bool useCurve = false;
  bool hasEndGetter = false;
  // Update skips the record while this is set, so the delay stands still as well as the motion.
  bool paused = false;
  float overshoot = kDefaultBackOvershoot;
  int loops = 1;
  double duration = 0.0;
  double delay = 0.0;
  TweenTargetId target = 0;
  // State.
  bool started = false;
  bool delayDone = false;
  // Set when the end of the last loop is reached. Advance kills the tween on it, and Goto clears
  // it when a sequence plays the tween backwards.
  bool completeFired = false;
  double delayElapsed = 0.0;
  double position = 0.0;  // seconds played after the delay, over all loops
  long long completedLoops = 0;
  // Values. Scalars and vectors live in the vec4s; rotations in the quats.
  glm::vec4 start{0.0f}, end{0.0f}, endInput{0.0f};
  glm::quat startQ{1.0f, 0.0f, 0.0f, 0.0f}, endQ{1.0f, 0.0f, 0.0f, 0.0f}, endInputQ{1.0f, 0.0f, 0.0f, 0.0f};
  float jumpPower = 0.0f;
  int numJumps = 1;
  glm::vec3 punch{0.0f};
  int vibrato = 10;
  bool lookAt = false;
  glm::vec3 lookUp{0.0f, 1.0f, 0.0f};
  AnimationCurve curve;
  // Targets.
  Channel channel = Channel::Function;
  Ref<GameObject> object;     // the transform's object for transform channels
  Ref<GameObject> endObject;  // a moving end: this object's position plus endOffset
  glm::vec3 endOffset{0.0f};
  std::shared_ptr<const Liveness> link;  // the object whose destruction ends the tween quietly
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<glm::vec3()> getVec3;
  std::function<void(glm::vec3)> setVec3;
  std::function<glm::vec3()> endVec3;
  std::function<glm::quat()> getQuat;
  std::function<void(glm::quat)> setQuat;
  std::function<glm::vec4()> getVec4;
  std::function<void(glm::vec4)> setVec4;
  // Indexed by TweenEvent, so the size must equal its number of values.
  TweenCallback callbacks[5];
  // Sequences.
  std::vector<SequenceItem> items;
  // Where the next Join goes: the place of the element added last, before that tween's own delay
  // is counted.
  double lastInsert = 0.0;

  // Back to a blank record, keeping identity and the capacity of its containers.
  void Reset() {
    std::vector<SequenceItem> keptItems = std::move(items);
    keptItems.clear();
    AnimationCurve keptCurve = std::move(curve);
    keptCurve.Clear();
    // Both numbers must survive the assignment: starting again at 1 could let an old handle or
    // list entry match the next tween in this slot.
    const std::uint32_t g = generation;
    const std::uint32_t l = listing;
    *this = TweenRecord();
    generation = g;
    listing = l;
    items = std::move(keptItems);
    curve = std::move(keptCurve);
  }

  bool zeroDuration() const { return duration <= kTweenTimeEpsilon; }
  // The zero test comes first, so an endlessly looping tween of zero duration spans 0 seconds, not
  // infinity, and can complete. Otherwise 2 s with 3 loops gives 6.
  double fullDuration() const {
    if (zeroDuration()) return 0.0;
    return loops < 0 ? kInfinity : duration * loops;
  }
  // Takes the fraction of one loop. A curve is stretched over that loop: with an endTime() of 2, t
  // = 0.25 reads the curve at 0.5.
  float Progress(double t) const {
    const float tf = static_cast<float>(t);
    return useCurve ? curve.Evaluate(tf * curve.endTime()) : EvaluateEase(ease, tf, overshoot);
  }
  // Loops count from 0, so the second, the fourth and so on run backwards.
  bool backwards(long long loop) const { return loopType == LoopType::Yoyo && (loop & 1) != 0; }
  bool linkDead() const { return link && !link->alive; }
};

namespace {

// For a transform channel the object must still be alive, since the result of Get() is
// dereferenced without a test. The same holds for the three functions after it.
glm::vec3 ReadVec3(const TweenRecord& r) {
  if (r.channel == Channel::Function) return r.getVec3();
  const Transform& t = r.object.Get()->transform();
  switch (r.channel) {
    case Channel::Position:
      return t.position();
    case Channel::LocalPosition:
      return t.localPosition();
    case Channel::EulerAngles:
      return t.eulerAngles();
    case Channel::LocalEulerAngles:
      return t.localEulerAngles();
    case Channel::LocalScale:
      return t.localScale();
    default:
      assert(false && "not a vector channel");
      return glm::vec3(0.0f);
  }
}

void WriteVec3(const TweenRecord& r, const glm::vec3& v) {
  if (r.channel == Channel::Function) return r.setVec3(v);
  Transform& t = r.object.Get()->transform();
  switch (r.channel) {
    case Channel::Position:
      t.SetPosition(v);
      break;
    case Channel::LocalPosition:
      t.SetLocalPosition(v);
      break;
    case Channel::EulerAngles:
      t.SetEulerAngles(v);
      break;
    case Channel::LocalEulerAngles:
      t.SetLocalEulerAngles(v);
      break;
    case Channel::LocalScale:
      t.SetLocalScale(v);
      break;
    default:
      assert(false && "not a vector channel");
  }
}

glm::quat ReadQuat(const TweenRecord& r) {
  if (r.channel == Channel::Function) return r.getQuat();
  const Transform& t = r.object.Get()->transform();
  return r.channel == Channel::Rotation ? t.rotation() : t.localRotation();
}

void WriteQuat(const TweenRecord& r, const glm::quat& q) {
  if (r.channel == Channel::Function) return r.setQuat(q);
  Transform& t = r.object.Get()->transform();
  if (r.channel == Channel::Rotation) {
    t.SetRotation(q);
  } else {
    t.SetLocalRotation(q);
  }
}

// The current end of a tween towards a moving target; false when there is none to read (a destroyed target
// or a broken value), and the tween keeps the end it had.
bool ReadMovingEnd(const TweenRecord& r, glm::vec3& out) {
  glm::vec3 e;
  if (r.endVec3) {
    e = r.endVec3();
  } else if (const GameObject* g = r.endObject.Get()) {
    e = g->transform().position() + r.endOffset;
  } else {
    return false;
  }
  // Tested before out is written, so a non-finite end leaves the caller's value as it was.
  if (!Finite(e)) return false;
  out = e;
  return true;
}

}  // namespace

TweenManager::TweenManager() {
  ManagerRegistry& reg = Registry();
  serial_ = reg.nextSerial++;
  // Serial 0 marks a null handle, so the counter skips it when it wraps.
  if (reg.nextSerial == 0) reg.nextSerial = 1;
  reg.live.emplace_back(serial_, this);
  // Room for the tweens a busy moment runs at once (flights to the box, the sale's, the HUD's), so the lists
  // do not grow in the middle of play.
  constexpr size_t kStartingTweens = 512;
  for (auto& list : lists_) list.reserve(kStartingTweens);
  free_.reserve(kStartingTweens);
  pending_.reserve(kStartingTweens);
}

// Leaves the registry before the members are destroyed, so handles used by the captures of dying
// callbacks find no manager and do nothing. No OnKill fires here.
TweenManager::~TweenManager() {
  auto& live = Registry().live;
  live.erase(std::remove_if(live.begin(), live.end(), [this](const auto& e) { return e.second == this; }),
             live.end());
}

TweenManager* TweenManager::FromId(TweenId id) {
  if (id.manager == 0) return nullptr;
  for (const auto& [serial, manager] : Registry().live) {
    if (serial == id.manager) return manager;
  }
  return nullptr;
}

// Slot 600 is entry 88 of block 2. Growth of blocks_ moves only the pointers, so a reference held
// across a callback that creates tweens stays valid.
TweenRecord& TweenManager::At(std::uint32_t index) {
  assert(index < recordCount_);
  return blocks_[index / kBlockSize][index % kBlockSize];
}

const TweenRecord& TweenManager::At(std::uint32_t index) const {
  assert(index < recordCount_);
  return blocks_[index / kBlockSize][index % kBlockSize];
}

// Rejects handles of other managers, slots never handed out and old generations. KillTree raises
// the generation, so a stale handle fails even after its slot is reused.
TweenRecord* TweenManager::Find(TweenId id) {
  if (id.manager != serial_ || id.index >= recordCount_) return nullptr;
  TweenRecord& r = At(id.index);
  return r.live && r.generation == id.generation ? &r : nullptr;
}

const TweenRecord* TweenManager::Find(TweenId id) const { return const_cast<TweenManager*>(this)->Find(id); }

// Counts the slots handed out at least once, including those free now; block space set aside by
// Reserve is not part of it.
int TweenManager::Capacity() const { return static_cast<int>(recordCount_); }

// Rounds up to whole blocks: 300 records give 2 blocks with 512 slots. recordCount_ does not
// change here; Acquire hands out the new slots as they are needed.
void TweenManager::Reserve(int records) {
  while (static_cast<int>(blocks_.size() * kBlockSize) < records) {
    blocks_.push_back(std::make_unique<TweenRecord[]>(kBlockSize));
  }
  free_.reserve(blocks_.size() * kBlockSize);
  pending_.reserve(blocks_.size() * kBlockSize);
  for (auto& list : lists_) list.reserve(static_cast<std::size_t>(records));
}

// Prefers the slot freed last and opens a new one only when none is free. The new id takes the
// generation that the last KillTree left in the slot.
TweenId TweenManager::Acquire(std::uint32_t& indexOut) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (recordCount_ == blocks_.size() * kBlockSize) {
      blocks_.push_back(std::make_unique<TweenRecord[]>(kBlockSize));
      // The free and pending lists can then hold every record, so that kills never allocate in an update.
      free_.reserve(blocks_.size() * kBlockSize);
      pending_.reserve(blocks_.size() * kBlockSize);
    }
    index = recordCount_++;
  }
  TweenRecord& r = At(index);
  r.live = true;
  ++activeRecords_;
  indexOut = index;
  return TweenId{serial_, index, r.generation};
}

void TweenManager::List(std::uint32_t index) {
  TweenRecord& r = At(index);
  ++r.listing;
  lists_[static_cast<int>(r.mode)].push_back(Entry{index, r.generation, r.listing});
}

void TweenManager::Release(std::uint32_t index) {
  // The reset comes before the push: destroying callbacks can run code that creates a tween, and
  // the slot must not be handed out until it is blank.
  At(index).Reset();
  free_.push_back(index);
}

void TweenManager::ReleasePending() {
  // Releasing destroys callbacks, whose captures may own things that kill more tweens on destruction:
  // drain until quiet.
  while (!pending_.empty()) {
    // Taken out of the list first, because Release may cause more kills, which push onto pending_.
    const std::uint32_t index = pending_.back();
    pending_.pop_back();
    // Keeps the count above zero, so a Kill made by a destructor only queues its slot for this
    // loop and does not start a second drain inside it.
    ++depth_;
    Release(index);
    --depth_;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------------------

TweenRecord& TweenManager::NewValueTween(float duration, TweenId& idOut) {
  std::uint32_t index;
  idOut = Acquire(index);
  TweenRecord& r = At(index);
  r.duration = SanitizeSeconds(duration, "duration");
  // The callers fill in kind, accessors and end after this. That is early enough, since the value
  // fields are first read in the tween's first Goto.
  List(index);
  return r;
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
  assert(getter && setter);
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  r.kind = ValueKind::Float;
  r.getFloat = std::move(getter);
  r.setFloat = std::move(setter);
  // Scalars live in x; the other components stay 0 and so pass the finite test in Startup, which
  // covers the whole vec4.
  r.endInput.x = end;
  return Tween(id);
}

Tween TweenManager::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       glm::vec3 end, float duration) {
  assert(getter && setter);
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  r.kind = ValueKind::Vec3;
  r.getVec3 = std::move(getter);
  r.setVec3 = std::move(setter);
  r.endInput = glm::vec4(end, 0.0f);
  return Tween(id);
}

Tween TweenManager::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       std::function<glm::vec3()> endGetter, float duration) {
  assert(getter && setter && endGetter);
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  r.kind = ValueKind::Vec3;
  r.getVec3 = std::move(getter);
  r.setVec3 = std::move(setter);
  r.endVec3 = std::move(endGetter);
  // Makes Startup ignore endInput and the relative flag, and makes Apply ask for the end again
  // whenever the tween moves.
  r.hasEndGetter = true;
  return Tween(id);
}

Tween TweenManager::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                       glm::quat end, float duration) {
  assert(getter && setter);
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  r.kind = ValueKind::Quat;
  r.getQuat = std::move(getter);
  r.setQuat = std::move(setter);
  r.endInputQ = end;
  return Tween(id);
}

Tween TweenManager::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                       glm::vec4 end, float duration) {
  assert(getter && setter);
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  r.kind = ValueKind::Vec4;
  r.getVec4 = std::move(getter);
  r.setVec4 = std::move(setter);
  r.endInput = end;
  return Tween(id);
}

Tween TweenManager::ToAlpha(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                            float alpha, float duration) {
  Tween t = To(std::move(getter), std::move(setter), glm::vec4(0.0f, 0.0f, 0.0f, alpha), duration);
  // The tween was made as Vec4, and changing the kind is enough: Startup later reads the full vec4
  // and replaces only w of the end. The other three components are written back as captured at the
  // start.
  At(t.id().index).kind = ValueKind::Alpha;
  return t;
}

// Builds a plain move and turns it into a jump, which shares its accessors and end; only Apply
// treats the two differently, by adding the height. A non-finite power becomes 0, a flat flight,
// and there is at least one arc.
Tween TweenManager::Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                         glm::vec3 end, float jumpPower, int numJumps, float duration) {
  Tween t = To(std::move(getter), std::move(setter), end, duration);
  TweenRecord& r = At(t.id().index);
  r.kind = ValueKind::Jump;
  r.jumpPower = std::isfinite(jumpPower) ? jumpPower : 0.0f;
  r.numJumps = std::max(1, numJumps);
  return t;
}

Tween TweenManager::Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                         std::function<glm::vec3()> endGetter, float jumpPower, int numJumps,
                         float duration) {
  Tween t = To(std::move(getter), std::move(setter), std::move(endGetter), duration);
  TweenRecord& r = At(t.id().index);
  r.kind = ValueKind::Jump;
  r.jumpPower = std::isfinite(jumpPower) ? jumpPower : 0.0f;
  r.numJumps = std::max(1, numJumps);
  return t;
}

// ---------------------------------------------------------------------------------------------------------
// Transform tweens
// ---------------------------------------------------------------------------------------------------------

Tween TweenManager::NewTransformTween(Transform& t, int channel, int kind, float duration) {
  TweenId id;
  TweenRecord& r = NewValueTween(duration, id);
  GameObject& go = t.gameObject();
  // ValueKind and Channel live in an unnamed namespace here, where the class declaration cannot
  // name them, so they arrive as int.
  r.kind = static_cast<ValueKind>(kind);
  r.channel = static_cast<Channel>(channel);
  r.object = Ref<GameObject>(&go);
  // Linked to its own object from the start: Advance and Goto test the link before they reach the
  // channel functions.
  r.link = go.liveness();
  r.target = go.instanceId();
  return Tween(id);
}

namespace {

glm::vec4 Vec(const glm::vec3& v) { return glm::vec4(v, 0.0f); }

}  // namespace

Tween TweenManager::Move(Transform& t, glm::vec3 end, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::Position), int(ValueKind::Vec3), duration);
  At(tw.id().index).endInput = Vec(end);
  return tw;
}

Tween TweenManager::Move(Transform& t, const Transform& target, float duration, glm::vec3 offset) {
  Tween tw = NewTransformTween(t, int(Channel::Position), int(ValueKind::Vec3), duration);
  TweenRecord& r = At(tw.id().index);
  r.hasEndGetter = true;
  r.endObject = Ref<GameObject>(&target.gameObject());
  // The end is the target's world position plus this offset, read again at each move; the offset
  // does not turn with the target. If the target is destroyed, the flight goes on to the last end
  // that was read.
  r.endOffset = offset;
  return tw;
}

Tween TweenManager::LocalMove(Transform& t, glm::vec3 end, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::LocalPosition), int(ValueKind::Vec3), duration);
  At(tw.id().index).endInput = Vec(end);
  return tw;
}

Tween TweenManager::Jump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::Position), int(ValueKind::Jump), duration);
  TweenRecord& r = At(tw.id().index);
  r.endInput = Vec(end);
  r.jumpPower = std::isfinite(jumpPower) ? jumpPower : 0.0f;
  r.numJumps = std::max(1, numJumps);
  return tw;
}

Tween TweenManager::Jump(Transform& t, const Transform& target, float jumpPower, int numJumps, float duration,
                         glm::vec3 offset) {
  // The zero end is never used: with hasEndGetter set, Startup takes the end from endObject or
  // falls back to the start value.
  Tween tw = Jump(t, glm::vec3(0.0f), jumpPower, numJumps, duration);
  TweenRecord& r = At(tw.id().index);
  r.hasEndGetter = true;
  r.endObject = Ref<GameObject>(&target.gameObject());
  r.endOffset = offset;
  return tw;
}

Tween TweenManager::LocalJump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration) {
  Tween tw = Jump(t, end, jumpPower, numJumps, duration);
  // Switching the channel after creation works because the start value is not read before Startup.
  // The jump height is then added to the local y.
  At(tw.id().index).channel = Channel::LocalPosition;
  return tw;
}

Tween TweenManager::Rotate(Transform& t, glm::quat end, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::Rotation), int(ValueKind::Quat), duration);
  At(tw.id().index).endInputQ = end;
  return tw;
}

Tween TweenManager::Rotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  // As quaternions, yaws of 0 and 360 degrees are the same rotation, so this way the object would
  // not turn. The Euler channel below passes 180 at progress 0.5 and makes the full circle.
  if (mode == RotateMode::Fast) return Rotate(t, QuatFromEuler(eulerDegrees), duration);
  Tween tw = NewTransformTween(t, int(Channel::EulerAngles), int(ValueKind::Vec3), duration);
  At(tw.id().index).endInput = Vec(eulerDegrees);
  return tw;
}

Tween TweenManager::LocalRotate(Transform& t, glm::quat end, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::LocalRotation), int(ValueKind::Quat), duration);
  At(tw.id().index).endInputQ = end;
  return tw;
}

Tween TweenManager::LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  if (mode == RotateMode::Fast) return LocalRotate(t, QuatFromEuler(eulerDegrees), duration);
  Tween tw = NewTransformTween(t, int(Channel::LocalEulerAngles), int(ValueKind::Vec3), duration);
  At(tw.id().index).endInput = Vec(eulerDegrees);
  return tw;
}

Tween TweenManager::LookAt(Transform& t, glm::vec3 worldPoint, float duration, glm::vec3 up) {
  Tween tw = NewTransformTween(t, int(Channel::Rotation), int(ValueKind::Quat), duration);
  TweenRecord& r = At(tw.id().index);
  // Startup turns the point into a rotation once, from the position the object has then; moving
  // the object afterwards does not aim it again.
  r.lookAt = true;
  r.endInput = Vec(worldPoint);
  r.lookUp = up;
  return tw;
}

Tween TweenManager::Scale(Transform& t, glm::vec3 end, float duration) {
  Tween tw = NewTransformTween(t, int(Channel::LocalScale), int(ValueKind::Vec3), duration);
  At(tw.id().index).endInput = Vec(end);
  return tw;
}

Tween TweenManager::Scale(Transform& t, float end, float duration) {
  return Scale(t, glm::vec3(end), duration);
}

Tween TweenManager::PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato) {
  Tween tw = NewTransformTween(t, int(Channel::LocalScale), int(ValueKind::Punch), duration);
  TweenRecord& r = At(tw.id().index);
  r.punch = Finite(punch) ? punch : glm::vec3(0.0f);
  r.vibrato = std::max(1, vibrato);
  r.ease = Ease::Linear;  // the swing has its own decay
  return tw;
}

// Begins with zero duration, and adding elements lengthens it. A sequence left empty therefore
// completes at its first update.
Sequence TweenManager::CreateSequence() {
  std::uint32_t index;
  const TweenId id = Acquire(index);
  TweenRecord& r = At(index);
  r.kind = ValueKind::Sequence;
  r.ease = Ease::Linear;
  List(index);
  return Sequence(id);
}

// ---------------------------------------------------------------------------------------------------------
// Update and goto
// ---------------------------------------------------------------------------------------------------------

void TweenManager::Update(UpdateMode mode, float deltaTime, float unscaledDeltaTime) {
  assert(depth_ == 0 && "TweenManager::Update called from a tween callback");
  // With asserts compiled out a nested call does nothing, as it could advance tweens that are in
  // the middle of their own Goto.
  if (depth_ != 0) return;
  // A negative or non-finite step counts as 0: running tweens do not move but still fire OnUpdate.
  const double dt = deltaTime >= 0.0f && std::isfinite(deltaTime) ? deltaTime : 0.0;
  const double udt = unscaledDeltaTime >= 0.0f && std::isfinite(unscaledDeltaTime) ? unscaledDeltaTime : 0.0;
  ++depth_;
  std::vector<Entry>& list = lists_[static_cast<int>(mode)];
  const std::size_t n = list.size();  // tweens created by callbacks wait for the next update
  for (std::size_t i = 0; i < n; ++i) {
    // Copied, because a callback that creates a tween can grow the list and move its entries.
    const Entry e = list[i];
    const TweenRecord& r = At(e.index);
    // Passes over killed, relisted and nested tweens. Their entries stay until the walk is done,
    // since erasing now would shift the indexes still to come.
    if (r.generation != e.generation || r.listing != e.listing || !r.live || r.parent != kNone) continue;
    if (r.paused) continue;
    Advance(e.index, r.unscaled ? udt : dt);
  }
  // Drops what the walk passed over, except paused tweens, which must still be found when they
  // resume.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Entry& e) {
                              const TweenRecord& r = At(e.index);
                              return r.generation != e.generation || r.listing != e.listing || !r.live ||
                                     r.parent != kNone;
                            }),
             list.end());
  if (--depth_ == 0) ReleasePending();
}

// For top-level records; the delay of a nested tween has already become its place in the timeline.
void TweenManager::Advance(std::uint32_t index, double step) {
  TweenRecord& r = At(index);
  if (r.linkDead()) {
    KillTree(index, true);
    return;
  }
  if (!r.delayDone) {
    // The part of the step beyond the delay is played at once: with a delay of 0.5 and 0.4 already
    // waited, a step of 0.2 plays 0.1. Dropping it would make the end depend on the frame rate.
    r.delayElapsed += step;
    if (r.delayElapsed + kTweenTimeEpsilon < r.delay) return;
    step = std::max(0.0, r.delayElapsed - r.delay);
    r.delayDone = true;
  }
  // Goto may run callbacks that kill this tween. The slot is not released while depth_ is above
  // zero, so r can still be read afterwards and a changed generation shows that the tween has
  // ended.
  const std::uint32_t generation = r.generation;
  Goto(index, r.position + step, true);
  if (r.generation == generation && r.completeFired) KillRecord(index, false);
}

// False means the tween has ended, by this callback or earlier, and the caller must return without
// touching its state.
bool TweenManager::Fire(std::uint32_t index, std::uint32_t generation, TweenEvent event) {
  TweenRecord& r = At(index);
  const TweenCallback& f = r.callbacks[static_cast<int>(event)];
  if (f) f();  // depth_ > 0 here, so the record cannot be released under the running callback
  return r.generation == generation;
}

// Moves a record to position `to` (seconds after its delay, over all loops; clamped to the record's span),
// applies its value and fires its callbacks. Nested records are moved by their sequence, in either
// direction; `callbacks` is false for the silent rewinds of looping sequences.
void TweenManager::Goto(std::uint32_t index, double to, bool callbacks) {
  TweenRecord& r = At(index);
  if (r.linkDead()) return;  // a nested tween of a destroyed object stands still; top-level ones are killed
  const std::uint32_t generation = r.generation;
  const bool firstTime = !r.started;
  if (firstTime) {
    r.started = true;
    // The start value is read before OnStart fires, so a value changed in OnStart does not become
    // the start.
    Startup(r);
    if (callbacks && !Fire(index, generation, TweenEvent::Start)) return;
  }

  bool completing;
  long long loop = 0;
  double local = 0.0;
  if (r.zeroDuration()) {
    completing = to >= -kTweenTimeEpsilon;  // behind its start only when a sequence plays backwards
    to = 0.0;
  } else {
    const double full = r.fullDuration();
    // For an infinite tween full is infinity, so only the lower bound acts.
    to = std::clamp(to, 0.0, full);
    completing = r.loops >= 0 && to >= full - kTweenTimeEpsilon;
    if (completing) {
      // The end belongs to the last loop at its full length. With 2 s and 3 loops, position 6
      // gives loop 2 and local 2, where the division below would give loop 3 and local 0. Position
      // 5 does go through the division: loop 2, local 1.
      to = full;
      loop = r.loops - 1;
      local = r.duration;
    } else {
      loop = static_cast<long long>(std::floor((to + kTweenTimeEpsilon) / r.duration));
      local = std::max(0.0, to - static_cast<double>(loop) * r.duration);
    }
  }

  const double from = r.position;
  // Stored before setters and callbacks run, so Elapsed() gives the new time inside them;
  // SequenceGoto still gets the old one.
  r.position = to;
  if (r.kind == ValueKind::Sequence) {
    SequenceGoto(index, from, to, firstTime, callbacks);
    if (r.generation != generation) return;
  } else {
    // Zero duration has nothing to divide by: the value goes straight to progress 1, or back to 0
    // when a sequence rewinds past it.
    double t = r.zeroDuration() ? (completing ? 1.0 : 0.0) : local / r.duration;
    if (r.backwards(loop)) t = 1.0 - t;
    Apply(r, r.Progress(t));
    // The setter is user code and may have killed this tween.
    if (r.generation != generation) return;
  }
  if (callbacks && !Fire(index, generation, TweenEvent::Update)) return;

  // The lower bound is for an infinite tween of zero duration, whose loops is -1: it counts as one
  // loop.
  const long long doneLoops = completing ? std::max(1, r.loops) : loop;
  // Several loop ends crossed in one step give one OnStepComplete: going from 0 to 2 completed
  // loops is a single call. Playing backwards lowers the count without a callback.
  if (doneLoops > r.completedLoops) {
    r.completedLoops = doneLoops;
    if (callbacks && !Fire(index, generation, TweenEvent::StepComplete)) return;
  } else {
    r.completedLoops = doneLoops;
  }
  if (!completing) {
    r.completeFired = false;  // a nested tween played backwards may complete again
  } else if (!r.completeFired) {
    // Set before firing, so that a Kill(true) from OnComplete ends the tween without completing it
    // a second time.
    r.completeFired = true;
    if (callbacks) Fire(index, generation, TweenEvent::Complete);
  }
}

// Runs once per tween, from its first Goto, so the start is the value found after the delay and
// not the one at creation.
void TweenManager::Startup(TweenRecord& r) {
  switch (r.kind) {
    case ValueKind::Float:
      r.start.x = r.getFloat();
      r.end.x = r.relative ? r.start.x + r.endInput.x : r.endInput.x;
      break;
    case ValueKind::Vec3:
    case ValueKind::Jump:
    case ValueKind::Punch: {
      const glm::vec3 s = ReadVec3(r);
      glm::vec3 e = glm::vec3(r.endInput);
      if (r.hasEndGetter) {
        // With no readable end the tween holds its start, until a later read in Apply succeeds.
        if (!ReadMovingEnd(r, e)) e = s;
      } else if (r.relative) {
        e += s;
      }
      r.start = glm::vec4(s, 0.0f);
      r.end = glm::vec4(e, 0.0f);
      break;
    }
    case ValueKind::Quat:
      r.startQ = ReadQuat(r);
      if (r.lookAt) {
        const glm::vec3 dir = glm::vec3(r.endInput) - r.object.Get()->transform().position();
        // A point at the object's own position gives no direction, so the rotation stays as it is.
        // The relative flag has no effect on a look-at.
        r.endQ = glm::dot(dir, dir) > 1e-12f ? LookRotation(dir, r.lookUp) : r.startQ;
      } else {
        // With the start on the left, a relative rotation turns about the axes of the starting
        // orientation, not those of the space around it.
        r.endQ = r.relative ? r.startQ * r.endInputQ : r.endInputQ;
      }
      // Rotations have their own test and return early, since the check after the switch looks at
      // the vec4 end, which they do not use.
      if (!Finite(r.endQ)) {
        LogError("Tween: the end rotation is not a finite number; the tween keeps its start value");
        r.endQ = r.startQ;
      }
      return;
    case ValueKind::Vec4:
      r.start = r.getVec4();
      r.end = r.relative ? r.start + r.endInput : r.endInput;
      break;
    case ValueKind::Alpha:
      r.start = r.getVec4();
      r.end = r.start;
      r.end.w = r.relative ? r.start.w + r.endInput.w : r.endInput.w;
      break;
    case ValueKind::Sequence: {
      // Stable insertion sort by position (no allocation, and sequences are short): elements that
      // start at the same time keep the order in which they were added.
      auto& items = r.items;
      for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && items[j].start < items[j - 1].start; --j)
          std::swap(items[j], items[j - 1]);
      }
      return;
    }
  }
  if (!Finite(r.end)) {
    LogError("Tween: the end value is not a finite number; the tween keeps its start value");
    r.end = r.start;
  }
}

void TweenManager::Apply(TweenRecord& r, float p) {
  switch (r.kind) {
    case ValueKind::Float:
      r.setFloat(Mix(r.start.x, r.end.x, p));
      break;
    case ValueKind::Vec3:
    case ValueKind::Jump: {
      glm::vec3 e;
      if (r.hasEndGetter && ReadMovingEnd(r, e)) r.end = glm::vec4(e, 0.0f);
      glm::vec3 v = Mix(glm::vec3(r.start), glm::vec3(r.end), p);
      // The height is added after mixing, so it follows the eased progress and leaves the straight
      // path from start to end as it is.
      if (r.kind == ValueKind::Jump) v.y += r.jumpPower * JumpArc(p, r.numJumps);
      WriteVec3(r, v);
      break;
    }
    case ValueKind::Punch: {
      // Full oscillations of the punch, fading linearly to nothing at the end.
      constexpr float kTwoPi = 6.28318530717958647692f;
      // With vibrato 1 and p = 0.25 the sine is 1 and the fade 0.75, so the value is the start
      // plus 0.75 of the punch.
      const float swing = std::sin(kTwoPi * static_cast<float>(r.vibrato) * p) * (1.0f - p);
      // From p = 1 on the start is written back exactly. Without the test, an ease that passes 1
      // would make the fade negative and swing again.
      WriteVec3(r, p >= 1.0f ? glm::vec3(r.start) : glm::vec3(r.start) + r.punch * swing);
      break;
    }
    case ValueKind::Quat:
      // Progress beyond either end is held at that end, so back and elastic eases do not overshoot
      // on rotations. In between, slerp takes the shorter way.
      WriteQuat(r, p <= 0.0f ? r.startQ : p >= 1.0f ? r.endQ : glm::slerp(r.startQ, r.endQ, p));
      break;
    case ValueKind::Vec4:
    case ValueKind::Alpha:
      r.setVec4(Mix(r.start, r.end, p));
      break;
    // Not reached from Goto, which sends sequences to SequenceGoto.
    case ValueKind::Sequence:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Sequences
// ---------------------------------------------------------------------------------------------------------

// Moves a sequence's timeline from position `fromPos` to `toPos` (over its loops). An update that crosses
// more than one loop boundary plays the end of the first loop and the start of the last one; the whole
// loops in between are skipped.
void TweenManager::SequenceGoto(std::uint32_t index, double fromPos, double toPos, bool firstTime,
                                bool callbacks) {
  TweenRecord& r = At(index);
  const std::uint32_t generation = r.generation;
  if (r.zeroDuration()) {
    // Starting from -1 crosses the items at 0 on the first visit; later visits go from 0 to 0 and
    // fire none again.
    SequenceSpan(index, firstTime ? -1.0 : 0.0, 0.0, callbacks);
    return;
  }
  const double d = r.duration;
  const double full = r.fullDuration();
  // Splits a position into loop and local time by the same rule as Goto; the two must agree about
  // which loop an end belongs to.
  auto locate = [&](double pos, long long& loop, double& local) {
    if (r.loops >= 0 && pos >= full - kTweenTimeEpsilon) {
      loop = r.loops - 1;
      local = d;
    } else {
      loop = static_cast<long long>(std::floor((pos + kTweenTimeEpsilon) / d));
      local = std::max(0.0, pos - static_cast<double>(loop) * d);
    }
  };
  // Timeline time inside a loop: mirrored on the backward loops of a yoyo, then eased.
  auto timeline = [&](long long loop, double local) {
    double t = local / d;
    if (r.backwards(loop)) t = 1.0 - t;
    // The sequence's ease bends the time its children get; each child then applies its own ease on
    // top.
    return d * static_cast<double>(r.Progress(t));
  };

  long long fl, tl;
  double flocal, tlocal;
  locate(fromPos, fl, flocal);
  locate(toPos, tl, tlocal);
  double from = firstTime ? -1.0 : timeline(fl, flocal);  // -1: before the start, so items at 0 fire
  if (firstTime) fl = 0;
  const double to = timeline(tl, tlocal);

  if (tl == fl) {
    SequenceSpan(index, from, to, callbacks);
    return;
  }
  // Example with Restart, a Linear ease and d = 2, going from 1.5 to 2.5: fl is 0 and tl is 1, so
  // the spans are 1.5 to 2 with callbacks, 2 to 0 silently, and -1 to 0.5 with callbacks.
  const bool forward = tl > fl;
  const double fromEdge = timeline(fl, forward ? d : 0.0);  // where the first loop is left
  const double toEdge = timeline(tl, forward ? 0.0 : d);    // where the last loop is entered
  SequenceSpan(index, from, fromEdge, callbacks);
  if (r.generation != generation) return;
  if (r.loopType == LoopType::Restart) {
    // Jump back to the loop's other end without callbacks; entering a forward loop from "before the
    // start" fires the items at 0 again.
    SequenceSpan(index, fromEdge, toEdge, false);
    if (r.generation != generation) return;
    SequenceSpan(index, forward ? -1.0 : toEdge, to, callbacks);
  } else {
    // Neighbouring loops of a yoyo meet at the same timeline time and need no jump. The edges
    // differ when an odd number of loops was skipped, as from loop 0, left at d, to loop 2,
    // entered at 0.
    if (toEdge != fromEdge) SequenceSpan(index, fromEdge, toEdge, false);
    if (r.generation != generation) return;
    SequenceSpan(index, toEdge, to, callbacks);
  }
}

// Moves the elements of a sequence from timeline time `from` to `to` (seconds, either direction; -1 means
// before the start). Callbacks fire when their position is crossed: forward in (from, to], backward in
// [to, from), both shifted by the time epsilon so that consecutive spans never fire one twice.
void TweenManager::SequenceSpan(std::uint32_t index, double from, double to, bool callbacks) {
  TweenRecord& r = At(index);
  const std::uint32_t generation = r.generation;
  const std::size_t n = r.items.size();  // elements are never added once a sequence has started
  const double eps = kTweenTimeEpsilon;
  if (to >= from) {
    for (std::size_t i = 0; i < n; ++i) {
      SequenceItem& item = r.items[i];
      if (item.child == kNone) {
        // A callback at 1 fires in a span from 0.9 to 1.0 and not again in the next one from 1.0
        // to 1.1.
        if (callbacks && item.callback && item.start > from + eps && item.start <= to + eps) {
          item.callback();
          if (r.generation != generation) return;
        }
        continue;
      }
      if (to + eps < item.start) continue;  // not reached yet
      const TweenRecord& c = At(item.child);
      const double local = to - item.start;
      // A finished child is left alone, so it fires no more OnUpdate and does not overwrite a
      // later tween of the same property.
      if (c.completeFired && local >= c.fullDuration() - eps) continue;  // already at its end
      // The local time may lie beyond the child's span. Goto clamps it, so a child that begins and
      // ends within one step still lands on its end value.
      Goto(item.child, local, callbacks);
      if (r.generation != generation) return;
    }
  } else {
    // Goes through the items in reverse, so that when two tweens share a property the earlier one
    // writes last and leaves its own start value.
    for (std::size_t i = n; i-- > 0;) {
      SequenceItem& item = r.items[i];
      if (item.child == kNone) {
        if (callbacks && item.callback && item.start >= to - eps && item.start < from - eps) {
          item.callback();
          if (r.generation != generation) return;
        }
        continue;
      }
      const TweenRecord& c = At(item.child);
      if (!c.started || from + eps < item.start) continue;  // already before its start
      // A time before the child's start is clamped to 0 by Goto, and a child of zero duration goes
      // back to progress 0.
      Goto(item.child, to - item.start, callbacks);
      if (r.generation != generation) return;
    }
  }
}

TweenRecord* TweenManager::EditableSequence(TweenId id, const char* operation) {
  TweenRecord* s = Find(id);
  if (!s) return nullptr;  // a stale handle: quietly nothing, like every call on it
  // Elements can be added only before play and nesting: SequenceSpan relies on a fixed list of
  // items, and a parent has already placed the sequence by its duration.
  if (s->kind != ValueKind::Sequence || s->started || s->parent != kNone) {
    LogError(fmt::format("Tween: Sequence.{} ignored: the sequence has started or is nested", operation));
    return nullptr;
  }
  return s;
}

bool TweenManager::Nest(TweenId sequence, TweenId child, double atTime, int how) {
  static constexpr const char* kNames[] = {"Append", "Prepend", "Join", "Insert"};
  TweenRecord* s = EditableSequence(sequence, kNames[how]);
  if (!s) return false;
  TweenRecord* c = Find(child);
  // Requiring both sides to be without a parent rules out cycles as well as double nesting. Find
  // also rejects a tween of another manager.
  if (!c || c == s || c->started || c->parent != kNone) {
    LogError(
        fmt::format("Tween: Sequence.{} ignored: the tween is finished, started, already nested or the "
                    "sequence itself",
                    kNames[how]));
    return false;
  }
  // An endless child would give the sequence an infinite duration.
  if (c->loops < 0) {
    LogWarning("Tween: a tween with infinite loops plays once inside a sequence");
    c->loops = 1;
  }
  const double full = c->fullDuration();
  double at = 0.0;
  switch (static_cast<NestHow>(how)) {
    case NestHow::Append:
      at = s->duration;
      break;
    case NestHow::Join:
      // Append 1 s, append 0.5 s, then join 2 s: the joined tween starts at 1 and the sequence
      // lasts until 3.
      at = s->lastInsert;
      break;
    case NestHow::Insert:
      at = std::isfinite(atTime) && atTime > 0.0 ? atTime : 0.0;
      break;
    case NestHow::Prepend: {
      // The new tween's delay is part of the room it needs: a delay of 0.5 and 1 s of play move
      // everything else by 1.5.
      const double shift = c->delay + full;
      for (SequenceItem& item : s->items) item.start += shift;
      s->duration += shift;
      break;
    }
  }
  // Taken before the delay is added, so a Join lines up with the beginning of the previous tween's
  // wait, not of its motion.
  s->lastInsert = at;
  at += c->delay;  // a nested tween's delay becomes its place in the timeline
  c->delay = 0.0;
  c->delayDone = true;
  // From here on Update passes over the child and drops its list entry; the sequence moves it
  // instead.
  c->parent = sequence.index;
  // Items are stored in the order of the calls; Startup sorts them by time before the first span
  // is played.
  s->items.push_back(SequenceItem{at, child.index, {}});
  s->duration = std::max(s->duration, at + full);
  return true;
}

// Expects finite seconds of at least 0, which AppendInterval and PrependInterval ensure. An
// interval leaves no item behind: it only shifts the others or lengthens the duration.
void TweenManager::AddInterval(TweenId sequence, double seconds, bool prepend) {
  TweenRecord* s = EditableSequence(sequence, prepend ? "PrependInterval" : "AppendInterval");
  if (!s) return;
  if (prepend) {
    for (SequenceItem& item : s->items) item.start += seconds;
    s->lastInsert = 0.0;
  } else {
    // A Join after an appended interval starts together with the interval, at the old end.
    s->lastInsert = s->duration;
  }
  s->duration += seconds;
}

void TweenManager::AddCallback(TweenId sequence, double atTime, TweenCallback callback, bool append) {
  TweenRecord* s = EditableSequence(sequence, append ? "AppendCallback" : "InsertCallback");
  if (!s) return;
  const double at = append ? s->duration : atTime;
  s->lastInsert = at;
  s->items.push_back(SequenceItem{at, kNone, std::move(callback)});
  // A callback beyond the end lengthens the sequence: placed at 3 in a sequence of 2 s, it makes
  // the duration 3.
  s->duration = std::max(s->duration, at);
}

// ---------------------------------------------------------------------------------------------------------
// Kill
// ---------------------------------------------------------------------------------------------------------

void TweenManager::KillRecord(std::uint32_t index, bool complete) {
  TweenRecord& r = At(index);
  if (!r.live) return;
  const std::uint32_t generation = r.generation;
  if (complete && !r.completeFired) {
    // An infinite tween has no end to jump to, so the current loop becomes its last: 2 completed
    // loops give loops = 3. The cap keeps the number within int.
    if (r.loops < 0) r.loops = static_cast<int>(std::min<long long>(r.completedLoops + 1, 1 << 30));
    r.delayDone = true;
    // Goto clamps infinity to the end of the span and fires the callbacks of a normal finish,
    // OnStart included if the tween had not begun.
    Goto(index, kInfinity, true);
    if (r.generation != generation) return;  // a callback killed it already
  }
  KillTree(index, false);
}

// Ends a record and its nested records: the handle goes stale at once, OnKill fires (children first) unless
// quiet (a destroyed object's callbacks may touch freed members), and the slot is released once no
// callback is running.
void TweenManager::KillTree(std::uint32_t index, bool quiet) {
  TweenRecord& r = At(index);
  if (!r.live) return;
  // A dead link silences this record and the ones nested in it, even when the caller did not ask
  // for quiet.
  quiet = quiet || r.linkDead();
  // Marked dead before OnKill runs, so a Kill on the same handle from inside the callback finds
  // nothing and OnKill does not fire twice.
  r.live = false;
  // Default handles carry generation 0, so the counter skips it when it wraps.
  if (++r.generation == 0) r.generation = 1;
  --activeRecords_;
  for (std::size_t i = 0; i < r.items.size(); ++i) {
    if (r.items[i].child != kNone) KillTree(r.items[i].child, quiet);
  }
  const TweenCallback& onKill = r.callbacks[static_cast<int>(TweenEvent::Kill)];
  if (onKill && !quiet) onKill();
  // The slot is only queued, because functions further up the call chain still read the record.
  // The caller must hold depth_ above zero and drain the queue afterwards.
  pending_.push_back(index);
}

void TweenManager::Kill(TweenId id, bool complete) {
  TweenRecord* r = Find(id);
  if (!r) return;
  if (r->parent != kNone) {
    LogWarning("Tween: Kill ignored: a tween inside a sequence ends with its sequence");
    return;
  }
  // Holds releases back while the callbacks run. Inside Update or another kill the count stays
  // above zero, and the outer call does the release.
  ++depth_;
  KillRecord(id.index, complete);
  if (--depth_ == 0) ReleasePending();
}

// Nested tweens are passed over, so a sequence ends here only when its own target, given by
// SetTarget, matches.
int TweenManager::KillAll(TweenTargetId target, bool complete) {
  int killed = 0;
  ++depth_;
  for (auto& list : lists_) {
    // Tweens that callbacks add to this list during the walk lie beyond n and are not killed.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Entry e = list[i];
      const TweenRecord& r = At(e.index);
      if (r.generation != e.generation || r.listing != e.listing || !r.live || r.parent != kNone) continue;
      if (r.target != target) continue;
      KillRecord(e.index, complete);
      ++killed;
    }
  }
  if (--depth_ == 0) ReleasePending();
  return killed;
}

int TweenManager::KillAll(const Object& target, bool complete) {
  return KillAll(target.instanceId(), complete);
}

// Uses the id of the owning object, the one NewTransformTween stores as the target.
int TweenManager::KillAll(const Transform& target, bool complete) {
  return KillAll(target.gameObject().instanceId(), complete);
}

// Works like KillAll without the target test; a sequence counts as one, whatever it contains.
int TweenManager::KillEverything(bool complete) {
  int killed = 0;
  ++depth_;
  for (auto& list : lists_) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Entry e = list[i];
      const TweenRecord& r = At(e.index);
      if (r.generation != e.generation || r.listing != e.listing || !r.live || r.parent != kNone) continue;
      KillRecord(e.index, complete);
      ++killed;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Entry& e) { return !At(e.index).live; }),
               list.end());
  }
  if (--depth_ == 0) ReleasePending();
  return killed;
}

void TweenManager::SetPaused(TweenId id, bool paused) {
  TweenRecord* r = Find(id);
  // A nested tween is left alone, since its sequence decides when it moves.
  if (r && r->parent == kNone) r->paused = paused;
}

void TweenManager::SetUpdate(TweenId id, UpdateMode mode, bool unscaled) {
  TweenRecord* r = Find(id);
  if (!r || r->started || r->parent != kNone) return;
  r->unscaled = unscaled;
  if (r->mode != mode) {
    r->mode = mode;
    List(id.index);  // the entry in the old list goes stale with the listing count
  }
}

// ---------------------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------------------

TweenManager* TweenHandle::manager() const { return TweenManager::FromId(id_); }

// Joins the two ways a handle goes stale, manager gone and record gone, into one null result.
TweenRecord* TweenManager::Lookup(TweenId id) {
  TweenManager* m = FromId(id);
  return m ? m->Find(id) : nullptr;
}

bool TweenHandle::IsActive() const { return TweenManager::Lookup(id_) != nullptr; }

bool TweenHandle::IsPlaying() const {
  const TweenRecord* r = TweenManager::Lookup(id_);
  return r && !r->paused;
}

bool TweenHandle::IsNested() const {
  const TweenRecord* r = TweenManager::Lookup(id_);
  return r && r->parent != kNone;
}

// A stale handle gives 0, as does a tween of zero duration; IsActive() tells them apart.
float TweenHandle::Duration(bool includeLoops) const {
  const TweenRecord* r = TweenManager::Lookup(id_);
  if (!r) return 0.0f;
  if (!includeLoops) return static_cast<float>(r->duration);
  return r->loops < 0 ? -1.0f : static_cast<float>(r->duration * std::max(1, r->loops));
}

float TweenHandle::Elapsed(bool includeLoops) const {
  const TweenRecord* r = TweenManager::Lookup(id_);
  if (!r) return 0.0f;
  if (includeLoops || r->zeroDuration()) return static_cast<float>(r->position);
  return static_cast<float>(r->position -
                            std::min<double>(r->completedLoops, std::max(0, r->loops - 1)) * r->duration);
}

int TweenHandle::CompletedLoops() const {
  const TweenRecord* r = TweenManager::Lookup(id_);
  return r ? static_cast<int>(r->completedLoops) : 0;
}

void TweenHandle::Kill(bool complete) {
  if (TweenManager* m = manager()) m->Kill(id_, complete);
}

void TweenHandle::Complete() { Kill(true); }

void TweenHandle::Pause() {
  if (TweenManager* m = manager()) m->SetPaused(id_, true);
}

void TweenHandle::Play() {
  if (TweenManager* m = manager()) m->SetPaused(id_, false);
}

void TweenHandle::SetEaseImpl(Ease ease, float overshoot) {
  if (TweenRecord* r = TweenManager::Lookup(id_)) {
    r->ease = ease;
    r->overshoot = std::isfinite(overshoot) ? overshoot : kDefaultBackOvershoot;
    // The latest call wins over an earlier curve. The ease may also be changed in mid-play; it
    // acts from the next move on, and the value can jump.
    r->useCurve = false;
  }
}

void TweenHandle::SetEaseImpl(const AnimationCurve& curve) {
  if (TweenRecord* r = TweenManager::Lookup(id_)) {
    r->curve = curve;  // copy-assignment reuses the record's key storage once it has grown
    r->useCurve = true;
  }
}

void TweenHandle::SetDelayImpl(float seconds) {
  TweenRecord* r = TweenManager::Lookup(id_);
  if (!r || r->started || r->parent != kNone) return;
  r->delay = SanitizeSeconds(seconds, "delay");
}

void TweenHandle::SetLoopsImpl(int loops, LoopType type) {
  TweenRecord* r = TweenManager::Lookup(id_);
  if (!r || r->started || r->parent != kNone) return;
  // A count of 0 becomes 1 and negatives become -1, so a test for loops below 0 is enough to
  // recognise an infinite tween.
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loopType = type;
}

void TweenHandle::SetUpdateImpl(UpdateMode mode, bool unscaled) {
  if (TweenManager* m = manager()) m->SetUpdate(id_, mode, unscaled);
}

void TweenHandle::SetUnscaledImpl(bool unscaled) {
  TweenRecord* r = TweenManager::Lookup(id_);
  if (r && !r->started && r->parent == kNone) r->unscaled = unscaled;
}

void TweenHandle::SetTargetImpl(TweenTargetId target) {
  if (TweenRecord* r = TweenManager::Lookup(id_)) r->target = target;
}

void TweenHandle::SetRelativeImpl(bool relative) {
  TweenRecord* r = TweenManager::Lookup(id_);
  // Unlike the timing setters this has no test for a parent: the flag is read in Startup, so it
  // may change until the first move, even inside a sequence.
  if (r && !r->started) r->relative = relative;
}

void TweenHandle::SetLinkImpl(const Object& owner) {
  if (TweenRecord* r = TweenManager::Lookup(id_)) r->link = owner.liveness();
}

void TweenHandle::SetCallbackImpl(TweenEvent event, TweenCallback callback) {
  // One callback per event: a second call replaces the first.
  if (TweenRecord* r = TweenManager::Lookup(id_)) r->callbacks[static_cast<int>(event)] = std::move(callback);
}

// If Nest refuses the tween, the sequence stays as it was and the chain goes on.
Sequence& Sequence::Append(const TweenHandle& t) {
  if (TweenManager* m = manager()) m->Nest(id_, t.id(), 0.0, static_cast<int>(NestHow::Append));
  return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& t) {
  if (TweenManager* m = manager()) m->Nest(id_, t.id(), 0.0, static_cast<int>(NestHow::Prepend));
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
  if (TweenManager* m = manager()) m->Nest(id_, t.id(), 0.0, static_cast<int>(NestHow::Join));
  return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& t) {
  // A negative or non-finite time becomes 0 in Nest, without the warning that SanitizeSeconds
  // logs.
  if (TweenManager* m = manager()) m->Nest(id_, t.id(), atTime, static_cast<int>(NestHow::Insert));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = manager()) m->AddInterval(id_, SanitizeSeconds(seconds, "interval"), false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenManager* m = manager()) m->AddInterval(id_, SanitizeSeconds(seconds, "interval"), true);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  // The 0.0 is not used: when appending, AddCallback takes the current end of the sequence.
  if (TweenManager* m = manager()) m->AddCallback(id_, 0.0, std::move(callback), true);
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback callback) {
  if (TweenManager* m = manager())
    m->AddCallback(id_, SanitizeSeconds(atTime, "callback time"), std::move(callback), false);
  return *this;
}

}  // namespace vl
