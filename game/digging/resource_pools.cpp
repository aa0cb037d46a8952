/*
 * Hands out sand pieces and units from the scene's pool service, and takes them back. The base
 * class registers a template under a key, makes objects ahead of time and counts them; the two
 * derived pools add the component lookup and a list of what is in play. Declare has to run first,
 * which both do in Awake, since Prewarm and Reserve do nothing for an unknown key. That list is
 * separate from the service's own record, so InPlay drops entries that went back by another way.
 */
#include "game/digging/resource_pools.h"

#include <algorithm>

#include "engine/assets/template_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pool_service.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"

namespace game {
namespace {

constexpr size_t kInPlayCapacity = 1024;  // listed without growing: a full shovel and a box in flight

// Fills the gap with the last entry instead of shifting the rest, so order is not kept: taking B
// from A, B, C, D leaves A, D, C. An item that is not listed changes nothing.
template <class T>
void Unlist(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

void ResourcePoolBase::Declare(const char* defaultKey) {
  // An authored key wins over the default. Pools that share a key would share one entry in the
  // service.
  if (_key.empty()) _key = defaultKey;
  if (_template.empty()) {
    vl::LogError(std::string(defaultKey) + " '" + gameObject().name() + "': _template: no template to pool");
    return;
  }
  vl::PoolService::Of(scene()).Register(_key, vl::MakeTemplateFactory(_template),
                                        _parent ? &_parent->transform() : nullptr);
}

void ResourcePoolBase::Prewarm() {
  vl::PoolService& pools = vl::PoolService::Of(scene());
  // The service is asked for the key first because Declare registers nothing when the template is
  // empty.
  if (_prewarmCount > 0 && pools.HasPool(_key)) pools.Prewarm(_key, _prewarmCount, _awakeOnPrewarm);
}

int ResourcePoolBase::waitingCount() const {
  const auto* pools = scene().GetSystem<vl::PoolService>();
  return pools ? pools->waitingCount(_key) : 0;
}

int ResourcePoolBase::spawnedCount() const {
  const auto* pools = scene().GetSystem<vl::PoolService>();
  return pools ? pools->spawnedCount(_key) : 0;
}

vl::GameObject* ResourcePoolBase::SpawnObject(const glm::vec3& position) {
  vl::PoolService& pools = vl::PoolService::Of(scene());
  // Tested before the spawn, while the waiting count still shows whether an object must be made.
  // The warning comes once, until Reserve arms it again.
  if (!warnedDry_ && pools.HasPool(_key) && pools.waitingCount(_key) == 0) {
    // A new object now is a template instantiation in the middle of a frame.
    warnedDry_ = true;
    vl::LogWarning(_key + ": the pool ran dry in play with " + std::to_string(pools.spawnedCount(_key)) +
                   " out; raise the level's ResourcePoolsReserve");
  }
  vl::GameObject* object = pools.Spawn(_key, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Read after the spawn so that the new object is counted in the peak.
  peakOut_ = std::max(peakOut_, pools.spawnedCount(_key));
  return object;
}

// Here count is a total that includes objects already out: with 500 asked and 120 out, 380 are
// requested from Prewarm. Each waiting object is then spawned once and sent back, so the physics
// work of a first appearance is done before play.
void ResourcePoolBase::Reserve(int count) {
  vl::PoolService& pools = vl::PoolService::Of(scene());
  if (!pools.HasPool(_key)) return;
  const int out = pools.spawnedCount(_key);
  if (count > out) pools.Prewarm(_key, count - out, _awakeOnPrewarm);
  // Far below the level, nothing sees them before they go back. Packed in a block 0.7 m apart, each piece
  // (0.5 m) overlaps its 18 nearest neighbours, as deep in a heap: the pair bookkeeping grows to a heap's
  // pairs too.
  constexpr float kParkingDepth = -5000.0f;
  constexpr float kParkingStep = 0.7f;
  constexpr int kParkingRow = 8;
  // Taken once before the loop, because each spawn lowers the waiting count and would cut the loop
  // short.
  const int waiting = pools.waitingCount(_key);
  warmScratch_.clear();
  warmScratch_.reserve(static_cast<size_t>(waiting));
  for (int i = 0; i < waiting; ++i) {
    // Eight per row along x, eight rows up y, then the next layer in z. Index 75 gives x 3, y 1, z
    // 1, which is 2.1 m, -4999.3 m and 0.7 m.
    const glm::vec3 at(static_cast<float>(i % kParkingRow) * kParkingStep,
                       kParkingDepth + static_cast<float>((i / kParkingRow) % kParkingRow) * kParkingStep,
                       static_cast<float>(i / (kParkingRow * kParkingRow)) * kParkingStep);
    if (vl::GameObject* object = pools.Spawn(_key, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)))
      warmScratch_.push_back(object);
  }
  vl::PhysicsSystem& physics = vl::PhysicsSystem::Of(scene());
  // The physics world must take in the new positions while all the objects are out together;
  // despawning first would leave it no overlapping pairs to make room for.
  physics.SyncTransforms();
  physics.world().ApplyChanges();
  for (vl::GameObject* object : warmScratch_) DespawnObject(*object);
  warmScratch_.clear();
  warnedDry_ = false;
  // The peak restarts from what is still out, so the warm-up itself does not count as use.
  peakOut_ = pools.spawnedCount(_key);
}

bool ResourcePoolBase::DespawnObject(vl::GameObject& object) {
  auto* pools = scene().GetSystem<vl::PoolService>();
  return pools && pools->Despawn(object);
}

bool ResourcePoolBase::IsSpawned(const vl::GameObject& object) const {
  const auto* pools = scene().GetSystem<vl::PoolService>();
  return pools && pools->IsSpawned(object);
}

// ---- Pieces
// -------------------------------------------------------------------------------------------------

MeshParticlesPool* MeshParticlesPool::Instance = nullptr;

void MeshParticlesPool::Awake() {
  Instance = this;
  inPlay_.reserve(kInPlayCapacity);
  Declare("MeshParticles");
}

void MeshParticlesPool::OnDestroy() {
  // A pool that has already been replaced by a later one must not clear the newer instance.
  if (Instance == this) Instance = nullptr;
}

MeshParticles* MeshParticlesPool::GetObject() {
  vl::GameObject* object = SpawnObject();
  if (!object) return nullptr;
  auto* piece = object->GetComponent<MeshParticles>();
  if (!piece) {
    vl::LogError("MeshParticlesPool: '" + object->name() + "' from " + _template.path +
                 " has no MeshParticles");
    // Sent back rather than dropped, or it would count as spawned for good.
    DespawnObject(*object);
    return nullptr;
  }
  inPlay_.push_back(piece);
  return piece;
}

void MeshParticlesPool::Return(MeshParticles& piece) {
  Unlist(inPlay_, &piece);
  // The check makes a second return of the same piece do nothing.
  if (IsSpawned(piece.gameObject())) DespawnObject(piece.gameObject());
}

const std::vector<MeshParticles*>& MeshParticlesPool::InPlay() {
  // Each entry is dereferenced here, so a piece that is destroyed must be taken off with Forget
  // beforehand.
  std::erase_if(inPlay_, [this](MeshParticles* p) { return !IsSpawned(p->gameObject()); });
  return inPlay_;
}

// Only takes the piece off the list; the object is not sent back to the pool.
void MeshParticlesPool::Forget(MeshParticles& piece) { Unlist(inPlay_, &piece); }

// ---- Units
// --------------------------------------------------------------------------------------------------

MeshParticleDummyPool* MeshParticleDummyPool::Instance = nullptr;

void MeshParticleDummyPool::Awake() {
  Instance = this;
  // Room for 3,072 entries.
  inPlay_.reserve(kInPlayCapacity * 3);  // a full load box of 2,600 units fits
  Declare("MeshParticleDummy");
}

void MeshParticleDummyPool::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

MeshParticleDummy* MeshParticleDummyPool::GetObject() {
  vl::GameObject* object = SpawnObject();
  if (!object) return nullptr;
  auto* unit = object->GetComponent<MeshParticleDummy>();
  if (!unit) {
    vl::LogError("MeshParticleDummyPool: '" + object->name() + "' from " + _template.path +
                 " has no MeshParticleDummy");
    DespawnObject(*object);
    return nullptr;
  }
  inPlay_.push_back(unit);
  return unit;
}

void MeshParticleDummyPool::Return(MeshParticleDummy& unit) {
  Unlist(inPlay_, &unit);
  // Cut from its grid cell before it goes back, so that no cell keeps holding a unit that waits in
  // the pool.
  unit.DisconnectCurrentPlaneGridCell();
  if (IsSpawned(unit.gameObject())) DespawnObject(unit.gameObject());
}

const std::vector<MeshParticleDummy*>& MeshParticleDummyPool::InPlay() {
  std::erase_if(inPlay_, [this](MeshParticleDummy* u) { return !IsSpawned(u->gameObject()); });
  return inPlay_;
}

void MeshParticleDummyPool::Forget(MeshParticleDummy& unit) { Unlist(inPlay_, &unit); }

void ResourcePoolBase::CheckValues(ConfigCheck& check) {
  // A negative count makes nothing; past these a level's load would stall making pooled objects.
  check.Clamp("_prewarmCount", _prewarmCount, 0, 20000);
}

VL_REGISTER(ResourcePools) {
  vl::ComponentClass<ResourcePoolBase>("ResourcePoolBase")
      .Field("_template", &ResourcePoolBase::_template)
      .Field("_key", &ResourcePoolBase::_key)
      .Field("_prewarmCount", &ResourcePoolBase::_prewarmCount)
      .Field("_awakeOnPrewarm", &ResourcePoolBase::_awakeOnPrewarm)
      .Field("_parent", &ResourcePoolBase::_parent);
  // Both pools get their authored fields through the base entry, so a new shared field is added
  // there once.
  vl::ComponentClass<MeshParticlesPool>("MeshParticlesPool").Base<ResourcePoolBase>();
  vl::ComponentClass<MeshParticleDummyPool>("MeshParticleDummyPool").Base<ResourcePoolBase>();
}

}  // namespace game
