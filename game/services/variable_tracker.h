#pragma once
// VariableTracker: running statistics of named game variables ("level passed", "level stars", ...) for the
// quests. This first version keeps each variable's current value and the total of its increases for the
// run; persistence of the records and the one-time markers join with the quests.
#include <map>
#include <string>
#include <string_view>

namespace game {

struct TrackedValue {
  float current = 0;
  float added = 0;
  float reduced = 0;
  float max = 0;
};

class VariableTracker {
 public:
  static void AddValue(std::string_view key, float delta);
  static void SetValue(std::string_view key, float value);
  static TrackedValue Get(std::string_view key);
  static void ResetForTests();

 private:
  static std::map<std::string, TrackedValue, std::less<>>& Values();
};

}  // namespace game
