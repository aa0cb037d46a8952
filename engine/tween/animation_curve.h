#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation: the value type behind authored curves
// (a field of a component, a custom tween ease). Outside its keys the curve holds the first or last value.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"

namespace vl {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per unit of time); +-infinity makes a step
  float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time (stable, so equal times keep their order and make a step).
  // Times and values must be finite (a programming error otherwise); use FromKeys for data.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // For authored data: rejects non-finite times or values and NaN tangents, naming the key ("key 2: ...").
  static std::optional<AnimationCurve> FromKeys(std::vector<Keyframe> keys, std::string* error);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);     // a straight segment
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);  // flat tangents at both ends
  static AnimationCurve Constant(float t0, float t1, float value);

  // Value at time t; clamped to the end keys outside their range. An empty curve is 0 everywhere.
  float Evaluate(float t) const;

  void AddKey(const Keyframe& key);  // keeps the keys sorted; inserted after keys of the same time
  void Clear() { keys_.clear(); }

  std::span<const Keyframe> keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b);

 private:
  std::vector<Keyframe> keys_;
};

bool operator==(const Keyframe& a, const Keyframe& b);

// Authored curves: an array of keys, each [time, value], [time, value, inTangent, outTangent] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b} (tangents default to 0; "Infinity" and
// "-Infinity" make steps). Keys may come in any order.
void ReadAnimationCurve(const DataNode& node, AnimationCurve& curve);

template <>
struct FieldTraits<AnimationCurve> {
  static void Read(const DataNode& n, AnimationCurve& v, ReadContext&) { ReadAnimationCurve(n, v); }
  static std::string Name() { return "curve"; }
};

}  // namespace vl
