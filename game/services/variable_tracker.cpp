#include "game/services/variable_tracker.h"

#include <algorithm>

namespace game {

std::map<std::string, TrackedValue, std::less<>>& VariableTracker::Values() {
  static std::map<std::string, TrackedValue, std::less<>> values;
  return values;
}

void VariableTracker::SetValue(std::string_view key, float value) {
  auto& v = Values()[std::string(key)];
  const float delta = value - v.current;
  if (delta > 0) v.added += delta;
  if (delta < 0) v.reduced += delta;
  v.current = value;
  v.max = std::max(v.max, value);
}

void VariableTracker::AddValue(std::string_view key, float delta) {
  auto it = Values().find(key);
  SetValue(key, (it == Values().end() ? 0.0f : it->second.current) + delta);
}

TrackedValue VariableTracker::Get(std::string_view key) {
  auto it = Values().find(key);
  return it == Values().end() ? TrackedValue{} : it->second;
}

void VariableTracker::ResetForTests() { Values().clear(); }

}  // namespace game
