#pragma once
// The saved start and target of an idle building's timer, read back and checked: a text that does not parse,
// a target before its start, or a start further than farFutureSeconds ahead of the clock is reported once
// with the key and the building, and gives ok = false (the building then starts over from now).
#include <string_view>

#include "engine/time/wall_clock.h"

namespace game {

struct SavedTimes {
  bool ok = false;
  vl::DateTicks start = 0;
  vl::DateTicks target = 0;
};

SavedTimes ReadSavedTimes(std::string_view startKey, std::string_view targetKey, double farFutureSeconds,
                          std::string_view building);

}  // namespace game
