/*
 * Recycles game objects by moving them between two lists per pool, waiting and spawned, instead of
 * building new ones. Spawn takes from the waiting list or falls back to the factory; Despawn
 * deactivates the object and puts it back. A map from instance id to pool index and spawned slot
 * lets a return find its entry without a search, so whatever moves an entry within a spawned list
 * must also update its slot. Pools are found again by index after a factory call, since
 * registering a pool can move the vector.
 */
#include "engine/core/pool_service.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vl {
namespace {

// A requested destroy already rules an object out, although its Ref stays alive until the real
// destruction.
bool Usable(const GameObject* g) { return g && !g->isDestroyRequested(); }

}  // namespace

PoolService& PoolService::Of(Scene& scene) { return scene.GetOrAddSystem<PoolService>(scene); }

PoolService::Pool* PoolService::FindPool(std::string_view id) {
  for (Pool& p : pools_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

const PoolService::Pool* PoolService::FindPool(std::string_view id) const {
  return const_cast<PoolService*>(this)->FindPool(id);
}

void PoolService::Register(std::string id, PoolFactory factory, Transform* parent) {
  if (!factory) {
    LogError(fmt::format("Pool: '{}' has no factory; not registered", id));
    return;
  }
  // Held weakly, so the parent may be destroyed before the pool; WaitingParent then gives null and
  // returned objects become roots.
  Ref<GameObject> parentRef = parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>();
  // Replacing in place keeps the pool's index, which the member records store.
  if (Pool* existing = FindPool(id)) {
    existing->factory = std::move(factory);
    existing->parent = std::move(parentRef);
    return;
  }
  pools_.push_back(Pool{std::move(id), std::move(factory), std::move(parentRef), {}, {}});
}

bool PoolService::HasPool(std::string_view id) const { return FindPool(id) != nullptr; }

Transform* PoolService::WaitingParent(const Pool& pool) const {
  GameObject* g = pool.parent.Get();
  return Usable(g) ? &g->transform() : nullptr;
}

GameObject* PoolService::Create(Pool& pool, std::uint32_t poolIndex) {
  // Copies: the factory may register more pools, which can move `pool` away while it runs.
  const PoolFactory factory = pool.factory;
  const std::string id = pool.id;
  GameObject* g = factory(scene_);
  if (!g) {
    LogError(fmt::format("Pool: the factory of '{}' made no object", id));
    return nullptr;
  }
  if (&g->scene() != &scene_) {
    LogError(fmt::format("Pool: the factory of '{}' made '{}' in another scene", id, g->name()));
    return nullptr;
  }
  // Every new object starts as waiting, with slot -1; Spawn overwrites the slot when it lists the
  // object.
  members_[g->instanceId()] = Member{poolIndex, -1};
  return g;
}

int PoolService::Prewarm(std::string_view id, int count, bool awaken) {
  Pool* pool = FindPool(id);
  if (!pool) {
    LogError(fmt::format("Pool: no pool named '{}'", id));
    return 0;
  }
  const auto poolIndex = static_cast<std::uint32_t>(pool - pools_.data());
  int made = 0;
  // Counts up from the usable objects already waiting: with 3 waiting and a count of 5, two are
  // made.
  for (int waiting = waitingCount(id); waiting < count; ++waiting) {
    // Made inactive inside a construction bracket: its components awake at its first spawn.
    scene_.BeginConstruction();
    GameObject* g = Create(*pool, poolIndex);
    pool = &pools_[poolIndex];  // the factory may have registered more pools and moved the vector
    if (g) {
      g->SetActive(false);
      g->transform().SetParent(WaitingParent(*pool), false);
      pool->waiting.push_back(Entry{Ref<GameObject>(g), g->instanceId()});
      ++made;
    }
    scene_.EndConstruction();
    if (!g) break;
    if (awaken) {
      g->SetActive(true);
      g->SetActive(false);
    }
  }
  // Each list gets room for all of the pool's objects, so moving every one from one list to the
  // other reallocates neither.
  pool->waiting.reserve(pool->waiting.size() + pool->spawned.size());
  pool->spawned.reserve(pool->waiting.size() + pool->spawned.size());
  return made;
}

GameObject* PoolService::Spawn(std::string_view id, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  Pool* pool = FindPool(id);
  if (!pool) {
    LogError(fmt::format("Pool: no pool named '{}'", id));
    return nullptr;
  }
  const auto poolIndex = static_cast<std::uint32_t>(pool - pools_.data());
  GameObject* g = nullptr;
  // Takes from the back, so the object returned last goes out first, and skips unusable entries
  // until one fits or the list is empty.
  while (!pool->waiting.empty() && !g) {
    Entry e = std::move(pool->waiting.back());
    pool->waiting.pop_back();
    if (GameObject* candidate = e.object.Get(); Usable(candidate)) {
      g = candidate;
    } else {
      members_.erase(e.id);  // destroyed while it waited: forget it
    }
  }
  // A new object is made inside a construction bracket, so that its components awake and enable only once
  // it stands at its spawn pose.
  const bool fresh = g == nullptr;
  if (fresh) {
    scene_.BeginConstruction();
    g = Create(*pool, poolIndex);
    if (!g) {
      scene_.EndConstruction();
      return nullptr;
    }
    pool = &pools_[poolIndex];
  }
  // Sweeping must come before the slot is taken from the list's size, because it compacts the
  // list.
  if (pool->spawned.size() >= pool->sweepAt) Sweep(*pool);
  Member& m = members_[g->instanceId()];
  m.spawnedSlot = static_cast<std::int32_t>(pool->spawned.size());
  pool->spawned.push_back(Entry{Ref<GameObject>(g), g->instanceId()});
  // Placed before activation, so that OnEnable sees where it is.
  Transform& t = g->transform();
  t.SetParent(parent, false);
  t.SetPositionAndRotation(position, rotation);
  if (fresh) scene_.EndConstruction();
  // A reused object was deactivated on its way back and is enabled here; for a fresh one whose own
  // flag is already set, this returns at once.
  g->SetActive(true);
  return g;
}

// Removes in constant time by moving the last entry into the gap. With 5 entries, removing slot 1
// moves entry 4 there and sets its member's slot to 1, so the list's order is not kept. The
// removed object's own member is left for the caller to update.
void PoolService::RemoveSpawned(Pool& pool, std::int32_t slot) {
  const auto last = static_cast<std::int32_t>(pool.spawned.size()) - 1;
  if (slot != last) {
    pool.spawned[slot] = std::move(pool.spawned[last]);
    auto moved = members_.find(pool.spawned[slot].id);
    if (moved != members_.end()) moved->second.spawnedSlot = slot;
  }
  pool.spawned.pop_back();
}

// Objects destroyed while out in the scene leave dead entries; they are dropped whenever the list has doubled
// since the last sweep, which keeps the cost per spawn constant.
void PoolService::Sweep(Pool& pool) {
  // Next free position in the compacted list. For a live, a dead and a live entry, the third moves
  // from slot 2 to slot 1 and its member follows.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pool.spawned.size(); ++i) {
    Entry& e = pool.spawned[i];
    // Tests for real destruction only, so an object with a pending destroy keeps its entry until a
    // later sweep.
    if (!e.object.Get()) {
      members_.erase(e.id);
      continue;
    }
    if (kept != i) pool.spawned[kept] = std::move(e);
    auto member = members_.find(pool.spawned[kept].id);
    if (member != members_.end()) member->second.spawnedSlot = static_cast<std::int32_t>(kept);
    ++kept;
  }
  pool.spawned.erase(pool.spawned.begin() + static_cast<std::ptrdiff_t>(kept), pool.spawned.end());
  // With 20 survivors the next sweep waits for 40 entries; the floor of 16 spares small pools
  // constant sweeping.
  pool.sweepAt = std::max<std::size_t>(16, 2 * kept);
}

bool PoolService::Despawn(GameObject& object) {
  auto it = members_.find(object.instanceId());
  if (it == members_.end()) {
    LogWarning(fmt::format("Pool: '{}' was not spawned by a pool", object.name()));
    return false;
  }
  if (it->second.spawnedSlot < 0) return false;  // already waiting
  Pool& pool = pools_[it->second.pool];
  RemoveSpawned(pool, it->second.spawnedSlot);
  // Marked as waiting before the deactivation, so a nested Despawn of the same object from a
  // callback finds -1 and returns false.
  it->second.spawnedSlot = -1;
  object.SetActive(false);
  object.transform().SetParent(WaitingParent(pool), false);
  // Queued last, so a spawn triggered by the deactivation cannot pick this object while it is
  // still being put away.
  pool.waiting.push_back(Entry{Ref<GameObject>(&object), object.instanceId()});
  return true;
}

bool PoolService::DespawnInstance(std::uint64_t instanceId) {
  auto it = members_.find(instanceId);
  // The slot must be checked before it is used: -1 cast to an unsigned index would land far
  // outside the list.
  if (it == members_.end() || it->second.spawnedSlot < 0) return false;
  GameObject* object =
      pools_[it->second.pool].spawned[static_cast<size_t>(it->second.spawnedSlot)].object.Get();
  return object && Despawn(*object);
}

int PoolService::DespawnPool(Pool& pool) {
  int n = 0;
  // From the back, at most the objects out now: an OnDisable that spawns again cannot keep this going.
  for (std::size_t left = pool.spawned.size(); left > 0 && !pool.spawned.empty(); --left) {
    Entry& e = pool.spawned.back();
    if (GameObject* g = e.object.Get()) {
      if (Despawn(*g)) ++n;
    } else {
      // Despawn needs a live object, so a dead entry is dropped by hand; its id is read before the
      // pop destroys it.
      members_.erase(e.id);
      pool.spawned.pop_back();
    }
  }
  return n;
}

int PoolService::DespawnAll() {
  int n = 0;
  for (std::size_t i = 0; i < pools_.size(); ++i) n += DespawnPool(pools_[i]);
  return n;
}

int PoolService::DespawnAll(std::string_view id) {
  Pool* pool = FindPool(id);
  return pool ? DespawnPool(*pool) : 0;
}

int PoolService::waitingCount(std::string_view id) const {
  const Pool* pool = FindPool(id);
  if (!pool) return 0;
  int n = 0;
  // The list's size would be too high, since objects destroyed while waiting stay listed until a
  // spawn pops them.
  for (const Entry& e : pool->waiting) n += Usable(e.object.Get()) ? 1 : 0;
  return n;
}

int PoolService::spawnedCount(std::string_view id) const {
  const Pool* pool = FindPool(id);
  if (!pool) return 0;
  int n = 0;
  for (const Entry& e : pool->spawned) n += Usable(e.object.Get()) ? 1 : 0;
  return n;
}

// Goes by membership alone, so an object with a pending destroy still counts here, though
// spawnedCount leaves it out.
bool PoolService::IsSpawned(const GameObject& object) const {
  auto it = members_.find(object.instanceId());
  return it != members_.end() && it->second.spawnedSlot >= 0;
}

}  // namespace vl
