#pragma once
// EventKey: an event name resolved to the number the bus dispatches by, so raising an event never hashes or
// compares its text.
//
// The game's events are constants, written once beside the component or subsystem that owns them, and
// resolved by the compiler:
//   static constexpr EventKey kFulledEvent{"Storage_Fulled"};  // in PlayerShovelResourcesStorage
//   EventManager::Invoke(PlayerShovelResourcesStorage::kFulledEvent);
// Names that come from level data (a designer's sender or listener) are resolved once, when the data is
// read: an EventKey field reads its name with EventKey::Intern.
//
// A key is the 64-bit hash of its name plus the name itself; two keys are equal when their hashes are. Two
// different names with one hash would share one event: registering or interning the second one fails
// loudly (the bus checks every name it registers). Only a name that is raised and never registered goes
// unchecked, at odds of about one in 10^17 for the game's hundred names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl {
class DataNode;
class ReadContext;
template <class T, class Enable>
struct FieldTraits;
}  // namespace vl

namespace game {

class EventKey {
 public:
  constexpr EventKey() : hash_(Hash("")), name_("") {}  // the event named "": an unset name field

  // A name written in the code: hashed at compile time, and the literal is the key's name for good.
  template <std::size_t N>
  explicit consteval EventKey(const char (&name)[N])
      : hash_(Hash(std::string_view(name, N - 1))), name_(name) {}

  // A name known at run time (level data, tests): its text is kept by the process from now on, so the key
  // may be stored. Allocates the first time the process sees the name.
  static EventKey Intern(std::string_view name);
  // A key to raise or remove by a run-time name within one call: nothing is kept or allocated, and it has
  // no name. Do not store it.
  static constexpr EventKey ForLookup(std::string_view name) { return EventKey(Hash(name), nullptr); }

  constexpr uint64_t hash() const { return hash_; }
  // The name; empty for a lookup key.
  constexpr std::string_view name() const {
    return name_ != nullptr ? std::string_view(name_) : std::string_view();
  }
  constexpr bool empty() const { return hash_ == EventKey().hash_; }  // the "" event

  friend constexpr bool operator==(EventKey a, EventKey b) { return a.hash_ == b.hash_; }

  // FNV-1a over the bytes, then a full 64-bit mix so that the low bits (the bus's table slots) spread.
  static constexpr uint64_t Hash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name) {
      h ^= static_cast<unsigned char>(c);
      h *= 0x100000001b3ull;
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
  }

  // Records the key's name under its hash for the collision check; called by the bus on every registration.
  // Fails (std::logic_error naming both) when another name has the same hash. A lookup key passes unchecked.
  static void Claim(EventKey key);

 private:
  constexpr EventKey(uint64_t hash, const char* name) : hash_(hash), name_(name) {}

  uint64_t hash_;
  const char* name_;  // NUL-terminated, static or interned; null for a lookup key
};

}  // namespace game

namespace vl {

// An EventKey field in data is its event's name, interned as the data is read.
template <>
struct FieldTraits<game::EventKey, void> {
  static void Read(const DataNode& node, game::EventKey& value, ReadContext& ctx);
  static std::string Name() { return "event name"; }
};

}  // namespace vl
