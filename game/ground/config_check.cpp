#include "game/ground/config_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/data_node.h"
#include "engine/core/log.h"

namespace game {

void ConfigCheck::Warn(std::string_view field, const std::string& was, const std::string& now,
                       std::string_view range) {
  ++warnings_;
  vl::LogWarning(fmt::format("{}: {}: {} cannot work (sane: {}); using {}", file_, field, was, range, now));
}

bool ConfigCheck::Clamp(std::string_view field, float& value, float lo, float hi) {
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
  throw vl::DataError(file_, std::string(field), std::string(why));
}

}  // namespace game
