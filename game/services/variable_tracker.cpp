#include "game/services/variable_tracker.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {
using Map = std::map<std::string, TrackedValue, std::less<>>;

// Variables are few; one first set in play (a first sale) takes a node made at start-up, with room for its
// name, so that setting it allocates nothing.
struct Store {
  static constexpr size_t kSpareNodes = 32;
  static constexpr size_t kNameLength = 48;
  Map values;
  std::vector<Map::node_type> spare;
  Store() {
    spare.reserve(kSpareNodes);
    for (size_t i = 0; i < kSpareNodes; ++i) {
      std::string placeholder(kNameLength, '\0');
      placeholder[0] = static_cast<char>(1 + i);
      spare.push_back(values.extract(values.emplace(std::move(placeholder), TrackedValue{}).first));
    }
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

[[maybe_unused]] const bool kStoreAtStart = (TheStore(), true);
}  // namespace

std::map<std::string, TrackedValue, std::less<>>& VariableTracker::Values() { return TheStore().values; }

void VariableTracker::SetValue(std::string_view key, float value) {
  auto& values = Values();
  auto it = values.find(key);  // a key is built only for a new variable
  if (it == values.end()) {
    auto& spare = TheStore().spare;
    if (!spare.empty() && key.size() <= spare.back().key().capacity()) {
      Map::node_type node = std::move(spare.back());
      spare.pop_back();
      node.key().assign(key);
      node.mapped() = TrackedValue{};
      it = values.insert(std::move(node)).position;
    } else {
      it = values.emplace(std::string(key), TrackedValue{}).first;
    }
  }
  TrackedValue& v = it->second;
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
