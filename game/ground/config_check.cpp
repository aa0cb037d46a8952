/*
 * Corrects or rejects out-of-range configuration values. Both Clamp overloads compute a sane value
 * and, when it differs, pass through Warn before overwriting the caller's variable; Refuse throws
 * instead. Locate names the field for both outcomes, from the authored place if there is one, else
 * from the file name given at construction.
 */
#include "game/ground/config_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/instantiate.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Places already warned about: a template instantiated for every piece of a pool says it once.
std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

}  // namespace

void ConfigCheck::Locate(std::string_view field, std::string& file, std::string& path) const {
  if (place_) {
    place_->Locate(field, file, path);
  } else {
    file = file_;
    path = std::string(field);
  }
}

void ConfigCheck::Warn(std::string_view field, const std::string& was, const std::string& now,
                       std::string_view range) {
  // Counted before the duplicate test, so warnings() includes repeats that log nothing.
  ++warnings_;
  std::string file, path;
  Locate(field, file, path);
  // Only place-based checks are deduplicated; a check made from a file name logs each time.
  if (place_ && !Warned().insert(file + ": " + path).second) return;
  vl::LogWarning(fmt::format("{}: {}: {} cannot work (sane: {}); using {}", file, path, was, range, now));
}

bool ConfigCheck::Clamp(std::string_view field, float& value, float lo, float hi) {
  // std::clamp would let NaN through, so every non-finite value becomes lo: with 0 to 60, 75 gives
  // 60, but NaN and +infinity both give 0.
  const float sane = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
  if (sane == value) return true;
  Warn(field, fmt::format("{:g}", value), fmt::format("{:g}", sane), fmt::format("{:g} to {:g}", lo, hi));
  value = sane;
  return false;
}

bool ConfigCheck::Clamp(std::string_view field, int& value, int lo, int hi) {
  const int sane = std::clamp(value, lo, hi);
  if (sane == value) return true;
  Warn(field, std::to_string(value), std::to_string(sane), fmt::format("{} to {}", lo, hi));
  value = sane;
  return false;
}

void ConfigCheck::Refuse(std::string_view field, std::string_view why) const {
  std::string file, path;
  Locate(field, file, path);
  throw vl::DataError(file, path, std::string(why));
}

void InstallComponentChecks() {
  vl::SetComponentCheck([](vl::Component& component, const vl::AuthoredPlace& place) {
    // CheckedValues is not derived from Component, so the cast goes across the object's bases and
    // yields null for components without checks.
    if (auto* checked = dynamic_cast<CheckedValues*>(&component)) {
      ConfigCheck check(place);
      checked->CheckValues(check);
    }
  });
}

}  // namespace game
