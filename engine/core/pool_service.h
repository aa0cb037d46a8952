#pragma once
// Pools of reusable game objects (effects, decorations, flying units), keyed by a string id. A pool makes
// its objects with a factory (the asset module provides factories that instantiate templates); a despawned
// object is deactivated and waits, under the pool's parent, to be spawned again. Objects that somebody else
// destroys are dropped from their pool, never reused.
//
// Spawning and despawning allocate nothing once the pools have grown to their working size.
// Main thread only.
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"

namespace vl {

class GameObject;
class Scene;
class Transform;

// Makes one new object in the given scene, or returns nullptr on failure (having said why).
using PoolFactory = std::function<GameObject*(Scene& scene)>;

class PoolService final : public SceneSystem {
 public:
  explicit PoolService(Scene& scene) : scene_(scene) {}

  // The scene's pools; the system is added to the scene on first use.
  static PoolService& Of(Scene& scene);

  // Declares a pool. Waiting objects are kept under `parent` (a root object when null). Registering an id
  // again replaces its factory and parent and keeps its objects.
  void Register(std::string id, PoolFactory factory, Transform* parent = nullptr);
  bool HasPool(std::string_view id) const;

  // Makes objects until `count` wait in the pool; returns how many were made. With `awaken`, each new object
  // is activated once and put back at once, so its components awake (and register, and make their physics
  // bodies) while the level loads rather than at its first spawn in play.
  int Prewarm(std::string_view id, int count, bool awaken = false);
  // A waiting object of the pool (else a new one), placed at the world pose under `parent` (a root when
  // null), then activated. nullptr for an unknown pool or a failing factory, with an error.
  GameObject* Spawn(std::string_view id, const glm::vec3& position, const glm::quat& rotation,
                    Transform* parent = nullptr);
  // Deactivates a spawned object and returns it to its pool; false (and a warning) for an object that no
  // pool spawned, false for one that is already waiting.
  bool Despawn(GameObject& object);
  // The same by instance id, for a delayed return that keeps no reference (a capture-free callback does not
  // allocate); false when no pool has it out (already back, destroyed, or never pooled).
  bool DespawnInstance(std::uint64_t instanceId);
  int DespawnAll();                     // every spawned object of every pool; returns how many
  int DespawnAll(std::string_view id);  // of one pool

  int waitingCount(std::string_view id) const;  // pooled and alive
  int spawnedCount(std::string_view id) const;  // out in the scene and alive
  bool IsSpawned(const GameObject& object) const;

 private:
  struct Entry {
    Ref<GameObject> object;
    std::uint64_t id;  // kept to forget a destroyed object's membership
  };
  struct Pool {
    std::string id;
    PoolFactory factory;
    Ref<GameObject> parent;
    std::vector<Entry> waiting;
    std::vector<Entry> spawned;
    std::size_t sweepAt = 16;  // spawned-list size that triggers dropping the destroyed entries
  };
  struct Member {
    std::uint32_t pool;
    std::int32_t spawnedSlot;  // index in the pool's spawned list, -1 while waiting
  };

  Pool* FindPool(std::string_view id);
  const Pool* FindPool(std::string_view id) const;
  GameObject* Create(Pool& pool, std::uint32_t poolIndex);
  Transform* WaitingParent(const Pool& pool) const;
  void RemoveSpawned(Pool& pool, std::int32_t slot);
  void Sweep(Pool& pool);
  int DespawnPool(Pool& pool);

  Scene& scene_;
  std::vector<Pool> pools_;
  std::unordered_map<std::uint64_t, Member> members_;  // by instance id
};

}  // namespace vl
