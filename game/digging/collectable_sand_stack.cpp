/*
 * Moves sand from a building's pile to the vehicle's load box one unit at a time: take a pooled
 * dummy, reserve a place, start the flight, then tell the building. The reservation is released
 * when the flight reports its end or could not start. The pile never changes its own stock; it
 * reads the count the building writes and switches its pieces on or off to match.
 */
#include "game/digging/collectable_sand_stack.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/component_registry.h"

namespace game {
namespace {

// Walks from the player logic to the shovel's load box and gives nullptr as soon as one link is
// missing, so callers need a single check.
PlayerShovelResourcesStorage* VehicleStorage() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  const PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  return shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
}

}  // namespace

void CollectableSandStack::CollectVisuals() {
  // The list is rebuilt from the holder's direct children and taken once, at Awake; pieces
  // parented later are not part of the pile's display.
  visuals_.clear();
  vl::GameObject* holder = particlesHolderTrans.Get();
  if (!holder) return;
  visuals_.reserve(holder->transform().childCount());
  for (vl::Transform* child : holder->transform().children()) visuals_.push_back(&child->gameObject());
}

int CollectableSandStack::SpawnParticlesToPlayer(int count) {
  if (!gameObject().activeInHierarchy() || fullParticlesCount <= 0) return 0;
  PlayerShovelResourcesStorage* storage = VehicleStorage();
  ResourceTransporter* transporter = storage ? storage->transporter.Get() : nullptr;
  MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance;
  if (!transporter || !pool) return 0;
  const vl::GameObject* at = dummySpawnPosTrans ? dummySpawnPosTrans.Get() : &gameObject();
  // Held in a local because onReduceAction may lower the stock while the loop runs. With 10 asked,
  // 6 in the pile and 4 free places, the loop ends after 4 units.
  const int limit = std::min(count, fullParticlesCount);  // the stock as it stands at the call
  int dropped = 0;
  while (dropped < limit && storage->GetEmptyCellsCount(true) > 0) {
    MeshParticleDummy* unit = pool->GetObject();
    if (!unit) break;
    unit->transform().SetPosition(at->transform().position());
    unit->SetupByTypeAndColor(spawnResType, spawnResColor);
    // Reserved before the flight starts, so the next pass of the loop already sees one free place
    // fewer.
    storage->ReservePlacesInCount(1);
    // Remembered for the landing callback, which receives no argument and needs to know which box
    // to release the place in.
    reservedIn_ = storage;
    if (!transporter->SendResourceDummyToStorage(
            *unit, Callback<void()>::Bind<&CollectableSandStack::ClearOneReservedPlace>(this), false)) {
      // Free places were counted above, so this is a box that changed under us: give everything back.
      storage->ClearReservedPlacesInCount(1);
      pool->Return(*unit);
      break;
    }
    ++dropped;
    // Runs only after a flight has started, so a failed send costs the building nothing.
    if (onReduceAction) onReduceAction();
  }
  return dropped;
}

void CollectableSandStack::ClearOneReservedPlace() {
  // The box may be gone by the time a unit lands; then there is no reservation left to release.
  if (PlayerShovelResourcesStorage* storage = reservedIn_.Get()) storage->ClearReservedPlacesInCount(1);
}

void CollectableSandStack::ReduceParticlesInCount(int count) {
  if (!onReduceAction) return;
  for (int i = 0; i < count; ++i) onReduceAction();
}

int CollectableSandStack::GetVisualFilledParticlesCount() const {
  return static_cast<int>(std::count_if(visuals_.begin(), visuals_.end(),
                                        [](const vl::GameObject* v) { return v->activeSelf(); }));
}

bool CollectableSandStack::GetIsVisualFull() const {
  // A pile without pieces counts as full, since zero equals zero.
  return GetVisualFilledParticlesCount() == static_cast<int>(visuals_.size());
}

void CollectableSandStack::AddVisualParticlesInCount(int count) {
  const int shown = GetVisualFilledParticlesCount();
  const int pieces = static_cast<int>(visuals_.size());
  // With a stock of 3, 3 pieces shown and a count of 2, the index runs over 3 and 4. The next
  // Update sets every piece from the stock again.
  for (int i = std::max(fullParticlesCount, 0); i < count + shown && i < pieces; ++i)
    visuals_[static_cast<size_t>(i)]->SetActive(true);
}

void CollectableSandStack::Awake() {
  ComponentRegistry<CollectableSandStack>::Register(gameObject(), this);
  CollectVisuals();
}

void CollectableSandStack::Start() {
  for (vl::GameObject* v : visuals_) v->SetActive(false);
}

void CollectableSandStack::Update() {
  const int pieces = static_cast<int>(visuals_.size());
  // Clamps the stock to the pieces there are: 7 units on 5 pieces show all 5, and a negative stock
  // shows none.
  const int shown = fullParticlesCount < pieces ? std::max(fullParticlesCount, 0) : pieces;
  for (int i = 0; i < pieces; ++i) visuals_[static_cast<size_t>(i)]->SetActive(i < shown);
}

void CollectableSandStack::OnDestroy() {
  ComponentRegistry<CollectableSandStack>::Unregister(gameObject(), this);
}

VL_REGISTER(CollectableSandStack) {
  vl::ComponentClass<CollectableSandStack>("CollectableSandStack")
      .Field("particlesHolderTrans", &CollectableSandStack::particlesHolderTrans)
      .Field("dummySpawnPosTrans", &CollectableSandStack::dummySpawnPosTrans)
      .Field("spawnResType", &CollectableSandStack::spawnResType)
      .Field("spawnResColor", &CollectableSandStack::spawnResColor)
      .Field("dropDelay", &CollectableSandStack::dropDelay)
      .Field("initCount", &CollectableSandStack::initCount);
}

}  // namespace game
