/*
 * Builds, evaluates and parses keyframe curves. The constructor and AddKey keep the keys sorted by
 * time, which Evaluate needs for its binary search before it hands the two keys around t to
 * Segment. Bad input is met in three ways: the constructor asserts, FromKeys returns nothing plus
 * a message, and ReadAnimationCurve calls Fail on the offending node. The parser collects keys in
 * a local vector and assigns the caller's curve once, after the loop.
 */
#include "engine/tween/animation_curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace vl {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Hermite segment between two keys; an infinite tangent on either side holds the left value (a step).
float Segment(const Keyframe& a, const Keyframe& b, float t) {
  const float dt = b.time - a.time;
  // Guards the division by dt; the negated form also catches a NaN width.
  if (!(dt > 0.0f)) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  // Position within the segment, from 0 to 1. With flat keys (0, 0) and (2, 10), t = 0.5 gives s =
  // 0.25 and h01 = 0.15625, so the result is 1.5625.
  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while the basis works in s, so dt rescales them; without
  // it the same tangent would bend long and short segments wrongly.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // With NDEBUG the assert vanishes and k goes unused, hence the attribute.
  for ([[maybe_unused]] const Keyframe& k : keys_) assert(std::isfinite(k.time) && std::isfinite(k.value));
  std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

// Stops at the first bad key, so the constructor's asserts hold for what gets through. Infinite
// tangents pass because Segment reads them as steps. A null error pointer just drops the message.
std::optional<AnimationCurve> AnimationCurve::FromKeys(std::vector<Keyframe> keys, std::string* error) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Keyframe& k = keys[i];
    const char* problem = nullptr;
    if (!std::isfinite(k.time)) {
      problem = "time is not a finite number";
    } else if (!std::isfinite(k.value)) {
      problem = "value is not a finite number";
    } else if (std::isnan(k.inTangent) || std::isnan(k.outTangent)) {
      problem = "tangent is not a number";
    }
    if (problem) {
      if (error) *error = fmt::format("key {}: {}", i, problem);
      return std::nullopt;
    }
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; with slope 0 the two keys form a jump from v0 to v1.
  // Reversed times work too, as the slope stays the same and the constructor sorts the keys.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (!(t > keys_.front().time)) return keys_.front().value;  // NaN lands here too
  // Together with the exit above, this keeps the search result away from both begin and end, so
  // *(it - 1) and *it below are valid keys.
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [it - 1, it].
  const auto it =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  // At a time shared by inner keys the later one wins: with keys at 0, 1, 1 and 2, t = 1 yields
  // the value of the second key at 1.
  return Segment(*(it - 1), *it, t);
}

void AnimationCurve::AddKey(const Keyframe& key) {
  assert(std::isfinite(key.time) && std::isfinite(key.value));
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime);
  keys_.insert(it, key);
}

namespace {

float KeyNumber(const DataNode& n) {
  const double x = n.AsDouble();
  // The bound sits just under float's maximum of about 3.4e38, so the cast below can't overflow to
  // infinity.
  if (!std::isfinite(x) || std::abs(x) > 3.0e38) n.Fail("expected a finite number");
  return static_cast<float>(x);
}

float Tangent(const DataNode& n) {
  if (n.IsString()) {
    const std::string s = n.AsString();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    n.Fail("expected a number, \"Infinity\" or \"-Infinity\"");
  }
  return KeyNumber(n);
}

}  // namespace

void ReadAnimationCurve(const DataNode& node, AnimationCurve& curve) {
  if (!node.IsArray()) node.Fail("expected an array of keys");
  std::vector<Keyframe> keys;
  keys.reserve(node.Size());
  for (std::size_t i = 0; i < node.Size(); ++i) {
    const DataNode k = node.At(i);
    Keyframe key;
    if (k.IsArray()) {
      if (k.Size() != 2 && k.Size() != 4)
        k.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
      key.time = KeyNumber(k.At(0));
      key.value = KeyNumber(k.At(1));
      if (k.Size() == 4) {
        key.inTangent = Tangent(k.At(2));
        key.outTangent = Tangent(k.At(3));
      }
    } else if (k.IsObject()) {
      k.ForEachMember([&](std::string_view name, const DataNode& member) {
        if (name == "time") {
          key.time = KeyNumber(member);
        } else if (name == "value") {
          key.value = KeyNumber(member);
        } else if (name == "inTangent") {
          key.inTangent = Tangent(member);
        } else if (name == "outTangent") {
          key.outTangent = Tangent(member);
        } else {
          // A misspelt tangent name is reported here instead of quietly leaving the slope at 0.
          member.Fail("unknown key field '" + std::string(name) + "'");
        }
      });
      k.Require("time");
      k.Require("value");
    } else {
      k.Fail("expected a key: [time, value] or an object");
    }
    keys.push_back(key);
  }
  curve = AnimationCurve(std::move(keys));
}

bool operator==(const Keyframe& a, const Keyframe& b) {
  // Infinite tangents of the same sign compare equal, but a key with a NaN tangent differs even
  // from itself.
  return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.keys_ == b.keys_; }

}  // namespace vl
