#include "game/ground/events/event_key.h"

#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/data_node.h"

namespace game {
namespace {

// Every name the bus has registered or interned, by hash. Never destroyed: keys point into it until the
// process ends, static objects' keys included.
struct NameTable {
  std::unordered_map<uint64_t, const char*> byHash;
  std::deque<std::string> interned;  // the texts of run-time names; a deque never moves them
};

NameTable& Names() {
  static NameTable* table = new NameTable;  // deliberately leaked, see above
  return *table;
}

}  // namespace

EventKey EventKey::Intern(std::string_view name) {
  const uint64_t hash = Hash(name);
  NameTable& names = Names();
  auto it = names.byHash.find(hash);
  if (it != names.byHash.end()) {
    if (name != it->second) {
      throw std::logic_error("the event names \"" + std::string(name) + "\" and \"" + it->second +
                             "\" have the same hash; rename one");
    }
    return EventKey(hash, it->second);
  }
  const char* text = names.interned.emplace_back(name).c_str();
  names.byHash.emplace(hash, text);
  return EventKey(hash, text);
}

void EventKey::Claim(EventKey key) {
  if (key.name_ == nullptr) return;
  NameTable& names = Names();
  auto it = names.byHash.find(key.hash_);
  if (it == names.byHash.end()) {
    names.byHash.emplace(key.hash_, key.name_);
    return;
  }
  if (it->second != key.name_ && std::strcmp(it->second, key.name_) != 0) {
    throw std::logic_error(std::string("the event names \"") + key.name_ + "\" and \"" + it->second +
                           "\" have the same hash; rename one");
  }
}

}  // namespace game

namespace vl {

void FieldTraits<game::EventKey, void>::Read(const DataNode& node, game::EventKey& value, ReadContext&) {
  value = game::EventKey::Intern(node.AsString());
}

}  // namespace vl
