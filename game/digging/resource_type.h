#pragma once
// ResourceType: the 26 kinds of sand. The numbers are written into saves (pieces, stored units, piles), so
// a value never changes meaning; new kinds would take new numbers.
#include <cstdint>
#include <string_view>

namespace game {

enum class ResourceType : int32_t {
  YELLOW = 0,
  LIGHT_YELLOW = 1,
  PINK = 2,
  PURPLE = 3,
  ORANGE = 4,
  BLUE = 5,
  LIGHT_BLUE = 6,
  CYAN = 7,
  LIGHT_BIEGE = 8,
  LIGHT_BIEGE_2 = 9,
  YELLOW_2 = 10,
  LIGHT_YELLOW_2 = 11,
  PINK_2 = 12,
  PURPLE_2 = 13,
  ORANGE_2 = 14,
  BLUE_2 = 15,
  CYAN_2 = 16,
  CLEAN_SAND = 17,
  LIGHT_BIEGE_3 = 18,
  YELLOW_3 = 19,
  LIGHT_YELLOW_3 = 20,
  PINK_3 = 21,
  PURPLE_3 = 22,
  ORANGE_3 = 23,
  BLUE_3 = 24,
  CYAN_3 = 25,
};

inline constexpr int kResourceTypeCount = 26;  // values 0 .. 25, every one named

// The value's name as data files write it ("PINK_2"); "?" for a number outside the enumeration.
std::string_view ResourceTypeName(ResourceType type);
inline bool IsKnownResourceType(ResourceType type) {
  return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < kResourceTypeCount;
}

}  // namespace game
