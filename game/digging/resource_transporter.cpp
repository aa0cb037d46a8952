#include "game/digging/resource_transporter.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/ground/sound_player.h"

namespace game {

int ResourceTransporter::FindFreeCellIndex(int from) const {
  PlaneTransformsGridGenerator* grid = _gridGenerator.Get();
  if (!grid) return -1;
  // Blocked cells lie beyond the lifting capacity: a unit placed there would be carried but never counted
  // as usable, and the box would never read as full.
  const std::vector<InnerCell*>& cells = grid->innerCells;
  for (size_t i = static_cast<size_t>(std::max(0, from)); i < cells.size(); ++i)
    if (cells[i] && cells[i]->GetIsEmpty() && !cells[i]->GetIsBlocked()) return static_cast<int>(i);
  return -1;
}

InnerCell* ResourceTransporter::FindFreeCell() const {
  const int i = FindFreeCellIndex(0);
  return i < 0 ? nullptr : _gridGenerator->innerCells[static_cast<size_t>(i)];
}

bool ResourceTransporter::SendResourceToStorage(MeshParticles& piece, Callback<void()> callback) {
  if (!isMeshParticlesTransportEnabled) return false;
  // Tested before the conversion, so a piece that has nowhere to go stays a piece in the shovel.
  if (!FindFreeCell()) return false;
  MeshParticleDummy* unit = piece.ConvertToDummy();
  if (!unit) return false;
  return SendResourceDummyToStorage(*unit, std::move(callback), false);
}

bool ResourceTransporter::SendResourceDummyToStorage(MeshParticleDummy& unit, Callback<void()> callback,
                                                     bool placeAtOnce) {
  const int index = FindFreeCellIndex(0);
  if (index < 0) return false;
  InnerCell* cell = _gridGenerator->innerCells[static_cast<size_t>(index)];
  cell->PutObjectInside(&unit, true);
  // Every cell below the one just taken is filled or blocked, so the box is full exactly when none above
  // it is free; a box filling from the bottom finds the next free cell at once.
  lastPlacementFilledBox_ = FindFreeCellIndex(index + 1) < 0;
  // The unit knows its cell from now on, not only once it lands: a unit taken out while still flying (a sale
  // from the top of a box that is still filling) then releases its cell instead of leaving it filled.
  unit.ConnectPlaneGridCell(cell);
  Added.Invoke();
  if (placeAtOnce) {
    ConnectResourceDummyToPlaneCell(unit, *cell);
  } else if (vl::GameObject* target = cell->cellObj.Get()) {
    // Landing is watched here rather than through a completion callback: no closure per flight, and a unit
    // that was taken out while flying (its cell no longer holds it) is simply not seated.
    unit.ThrowToStorage(target->transform(), {}, {});
    inFlight_.push_back({vl::Ref<MeshParticleDummy>(&unit), cell});
  } else {
    ConnectResourceDummyToPlaneCell(unit, *cell);
  }
  if (callback) callback();
  return true;
}

void ResourceTransporter::ConnectResourceDummyToPlaneCell(MeshParticleDummy& unit, InnerCell& cell) {
  if (vl::GameObject* cellObject = cell.cellObj.Get()) {
    vl::Transform& t = unit.transform();
    if (t.parent() != &cellObject->transform()) t.SetParent(&cellObject->transform(), true);
    t.SetLocalPosition(glm::vec3(0.0f));
  }
  unit.ConnectPlaneGridCell(&cell);
  if (canPlaySound_) {
    canPlaySound_ = false;
    timer_.Reload();
    SoundPlayer::PlaySoundFx("Resource_Collected");
  }
}

void ResourceTransporter::RemoveResourceFromStorage(MeshParticleDummy& unit) {
  unit.transform().SetParent(nullptr, true);
  unit.DisconnectCurrentPlaneGridCell();
  Removed.Invoke();
}

void ResourceTransporter::SeatLandedUnits() {
  for (size_t i = 0; i < inFlight_.size();) {
    Flight& f = inFlight_[i];
    MeshParticleDummy* unit = f.unit.Get();
    const bool stillHeld = unit && f.cell->GetInnerObject() == unit;
    if (stillHeld && unit->IsFlying()) {
      ++i;
      continue;
    }
    if (stillHeld) ConnectResourceDummyToPlaneCell(*unit, *f.cell);
    f = std::move(inFlight_.back());
    inFlight_.pop_back();
  }
}

void ResourceTransporter::Awake() {
  timer_ = Timer(_soundInterval);
  inFlight_.reserve(kFlightsCapacity);
}

void ResourceTransporter::LateUpdate() {
  timer_.Update(static_cast<float>(engine().time().deltaTime));
  if (timer_.IsFinish()) canPlaySound_ = true;
  SeatLandedUnits();
}

void ResourceTransporter::CheckValues(ConfigCheck& check) {
  check.Clamp("_soundInterval", _soundInterval, 0.0f, 10.0f);
}

VL_REGISTER(ResourceTransporter) {
  vl::ComponentClass<ResourceTransporter>("ResourceTransporter")
      .Field("_gridGenerator", &ResourceTransporter::_gridGenerator)
      .Field("_soundInterval", &ResourceTransporter::_soundInterval)
      .Field("isMeshParticlesTransportEnabled", &ResourceTransporter::isMeshParticlesTransportEnabled);
}

}  // namespace game
