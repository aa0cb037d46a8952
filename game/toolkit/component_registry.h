#pragma once
// ComponentRegistry<T>: which component of kind T a scene object carries, found without searching. Sand
// pieces, stored units, piles, dune parts, plane colliders, chests and breakable objects register under
// their own object when they are created and unregister when they are destroyed, so a trigger handler goes
// from the touched collider's object to the component in one lookup:
//
//   if (MeshParticles* piece = ComponentRegistry<MeshParticles>::Find(other.gameObject())) ...
//
// One object holds at most one registered component of each kind; registering a second one replaces the
// first (and a later Unregister of the first leaves the second alone). Registering allocates once per
// object (pooled objects register once in their life); lookups never allocate. Main thread only.
#include <cstddef>
#include <unordered_map>

namespace vl {
class GameObject;
}

namespace game {

template <class T>
class ComponentRegistry {
 public:
  ComponentRegistry() = delete;

  static void Register(const vl::GameObject& object, T* component) {
    if (!component) return;
    auto& map = Map();
    if (map.bucket_count() < kBuckets) map.reserve(kBuckets);
    map[&object] = component;
  }
  // Forgets the object's entry only while it still names this component.
  static void Unregister(const vl::GameObject& object, const T* component) {
    auto& map = Map();
    auto it = map.find(&object);
    if (it != map.end() && it->second == component) map.erase(it);
  }
  // The component registered under the object, or nullptr.
  static T* Find(const vl::GameObject& object) {
    const auto& map = Map();
    auto it = map.find(&object);
    return it == map.end() ? nullptr : it->second;
  }
  static bool Contains(const vl::GameObject& object) { return Find(object) != nullptr; }
  static std::size_t Count() { return Map().size(); }

 private:
  static constexpr std::size_t kBuckets = 512;  // a full level of pieces
  // Made empty, which allocates nothing, so that a lookup of a kind never registered in this run (a
  // breakable the level does not have) costs nothing in play; the first Register makes the buckets.
  static std::unordered_map<const vl::GameObject*, T*>& Map() {
    static std::unordered_map<const vl::GameObject*, T*> map;
    return map;
  }
};

}  // namespace game
