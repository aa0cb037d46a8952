#pragma once
// One-time analytics markers: a preference key set to 1 the first time it is marked and never again.
#include <string_view>

namespace game {

struct SingleTimeGameAnalyticsEvent {
  static bool Mark(std::string_view key);  // true when this call was the first
  static bool IsMarked(std::string_view key);
};

}  // namespace game
