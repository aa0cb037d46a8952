#include "game/digging/player_shovel_resources_storage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/inner_cell.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resource_transporter.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_config.h"
#include "game/toolkit/animator.h"

namespace game {

bool PlayerShovelResourcesStorage::GetIsFull() const {
  const PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get();
  return grid ? grid->GetIsFull() : true;
}

int PlayerShovelResourcesStorage::GetCellsCount() const {
  PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get();
  return grid ? grid->GetUnlockedCellsCount() : 0;
}

int PlayerShovelResourcesStorage::GetFilledCellsCount() const {
  PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get();
  return grid ? grid->GetFilledCellsCount(true) : 0;
}

int PlayerShovelResourcesStorage::GetEmptyCellsCount(bool countReserved) const {
  const int empty = GetCellsCount() - GetFilledCellsCount() - (countReserved ? reservedPlaces : 0);
  return std::max(0, empty);
}

void PlayerShovelResourcesStorage::ReservePlacesInCount(int count) {
  reservedPlaces = std::min(reservedPlaces + count, GetCellsCount());
}

void PlayerShovelResourcesStorage::ClearReservedPlacesInCount(int count) {
  reservedPlaces = std::max(0, reservedPlaces - count);
}

int PlayerShovelResourcesStorage::MaxCapacity() const {
  if (liftingCapacity_ >= 0) return liftingCapacity_;
  return _config ? _config->Lifting.MaxCapacity : 0;
}

void PlayerShovelResourcesStorage::PlayAnimatorState(const char* state) {
  Animator* animator = resAnimator.Get();
  if (animator && animator->isActiveAndEnabled()) animator->Play(state);
}

void PlayerShovelResourcesStorage::Awake() {
  if (!_config) _config = &ObjectConfig::GetConfig<PlayerConfig>();
  if (!connectedGridGenerator)
    vl::LogError(gameObject().name() + ": PlayerShovelResourcesStorage has no grid");
  if (vl::GameObject* box = fullBoxVisualTrans.Get()) box->SetActive(false);
  PlayAnimatorState("NormalStack");
  EventManager::Invoke(kNotFulledEvent);
  if (ResourceTransporter* t = transporter.Get()) {
    t->Added.Add(Callback<void()>::Bind<&PlayerShovelResourcesStorage::OnAdded>(this));
    t->Removed.Add(Callback<void()>::Bind<&PlayerShovelResourcesStorage::OnRemoved>(this));
    subscribed_ = true;
  }
}

void PlayerShovelResourcesStorage::Start() {
  if (vl::GameObject* box = fullBoxVisualTrans.Get()) _fullBoxVisualInitScale = box->transform().localScale();
  if (const PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get())
    _connectedGridGeneratorFloorDensity = grid->cellsDensityX * grid->cellsDensityZ;
  if (_config && _config->Lifting.MaxCapacity <= 0)
    vl::LogError(
        gameObject().name() +
        ": PlayerShovelResourcesStorage: PlayerConfig Lifting gives a capacity of 0, the load box takes "
        "nothing");
}

void PlayerShovelResourcesStorage::Update() {
  PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get();
  if (!grid) return;
  // Unlocking runs in creation order, so a larger capacity opens the rest of the current floor and then
  // the floors above. Cells are never blocked again: a lower capacity leaves the box as it is.
  const int unlocked = grid->GetUnlockedCellsCount();
  const int capacity = MaxCapacity();
  if (unlocked != capacity) grid->UnlockCellsInCount(capacity - unlocked);
  // A load can also stop being full without a unit leaving through the transporter: the sale zone clears
  // the grid's cells at once, and a lifting upgrade opens new cells. The notice and the lid follow.
  if (_wasFulled && !grid->GetIsFull()) OnRemoved();
}

void PlayerShovelResourcesStorage::OnDestroy() {
  if (!subscribed_) return;
  if (ResourceTransporter* t = transporter.Get()) {
    t->Added.Remove(Callback<void()>::Bind<&PlayerShovelResourcesStorage::OnAdded>(this));
    t->Removed.Remove(Callback<void()>::Bind<&PlayerShovelResourcesStorage::OnRemoved>(this));
  }
  subscribed_ = false;
}

void PlayerShovelResourcesStorage::OnAdded() {
  PlaneTransformsGridGenerator* grid = connectedGridGenerator.Get();
  if (!grid || _wasFulled) return;
  // The transporter knows whether its placement took the last free cell; only then is the whole box
  // walked, so a 2,600-cell box is not walked once per unit.
  const ResourceTransporter* t = transporter.Get();
  if (t && !t->LastPlacementFilledBox()) return;
  if (!grid->GetIsFull()) return;
  vl::LogDebug("OnAdded");
  _wasFulled = true;
  PlayAnimatorState("FullStack");
  if (vl::GameObject* box = fullBoxVisualTrans.Get()) {
    // A lid as high as the floors in use.
    const int perFloor = std::max(1, _connectedGridGeneratorFloorDensity);
    const float floors =
        std::ceil(static_cast<float>(grid->GetUnlockedCellsCount()) / static_cast<float>(perFloor));
    box->transform().SetLocalScale(glm::vec3(
        _fullBoxVisualInitScale.x, (grid->floorsOffset + 0.008f) * floors, _fullBoxVisualInitScale.z));
    box->SetActive(true);
  }
  EventManager::Invoke(kFulledEvent);
}

void PlayerShovelResourcesStorage::OnRemoved() {
  if (!_wasFulled) return;
  _wasFulled = false;
  if (vl::GameObject* box = fullBoxVisualTrans.Get()) box->SetActive(false);
  PlayAnimatorState("NormalStack");
  EventManager::Invoke(kNotFulledEvent);
}

VL_REGISTER(PlayerShovelResourcesStorage) {
  vl::ComponentClass<PlayerShovelResourcesStorage>("PlayerShovelResourcesStorage")
      .Field("transporter", &PlayerShovelResourcesStorage::transporter)
      .Field("connectedGridGenerator", &PlayerShovelResourcesStorage::connectedGridGenerator)
      .Field("resAnimator", &PlayerShovelResourcesStorage::resAnimator)
      .Field("fullBoxVisualTrans", &PlayerShovelResourcesStorage::fullBoxVisualTrans);
}

}  // namespace game
