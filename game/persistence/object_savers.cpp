/*
 * Saves and restores state that belongs to one object instead of a level list. The load box takes
 * the longest way: a capture walks the grid's cells, and a restore waits in a coroutine, then
 * passes pooled units to the transporter one by one. A dune is changed as soon as its state is
 * read, a transform merely remembers its state until SetState is called, and loose pieces are
 * written as an empty list. A state that cannot be read leaves the objects as they were.
 */
#include "game/persistence/object_savers.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/sand_dunes.h"

namespace game {
namespace {

TransformState PoseOf(const vl::Transform& t) { return {t.position(), t.rotation(), t.localScale()}; }

// The type comes from saved data, so it is checked before the cast to ResourceType. A negative
// number and kResourceTypeCount itself are both refused.
bool ValidType(std::int32_t type) { return type >= 0 && type < kResourceTypeCount; }

}  // namespace

// ---- the load box

PlayerShovelResourcesStorage* PlayerResourceStorageSaving::FindStorage() {
  // The result is kept in Storage, so the children are searched again only while there is no
  // storage to use.
  if (!Storage) Storage = gameObject().GetComponentInChildren<PlayerShovelResourcesStorage>(true);
  return Storage.Get();
}

PlaneTransformsGridGenerator* PlayerResourceStorageSaving::FindGrid() {
  PlayerShovelResourcesStorage* storage = FindStorage();
  return storage ? storage->connectedGridGenerator.Get() : nullptr;
}

// Reserves for a full box, so the push_backs in CaptureInto need no new memory while the grid
// keeps its size. Without a grid the room is 0.
std::size_t PlayerResourceStorageSaving::PrepareCapture(vl::nrbf::Value* kept) {
  PlaneTransformsGridGenerator* grid = FindGrid();
  const std::size_t cells = grid ? grid->innerCells.size() : 0;  // at most one unit per cell
  cells_.reserve(cells);
  list_.Reserve(cells);
  if (kept) list_.ReserveIn(*kept);
  return list_.MostBytes();
}

void PlayerResourceStorageSaving::CaptureInto(vl::nrbf::Value& state) {
  cells_.clear();
  if (PlaneTransformsGridGenerator* grid = FindGrid()) {
    for (const InnerCell* cell : grid->innerCells) {
      const MeshParticleDummy* unit = cell && !cell->GetIsEmpty() ? cell->GetInnerObject() : nullptr;
      if (!unit) continue;  // an empty cell, or its unit no longer exists
      cells_.push_back(
          {static_cast<std::int32_t>(unit->Type()), unit->targetColor, cell->row, cell->col, cell->floorNum});
    }
  }
  // Also reached without a grid, in which case an empty list is written.
  list_.Fill(state, cells_);
}

void PlayerResourceStorageSaving::RestoreState(const vl::nrbf::Value& state) {
  pending_ = true;
  StartRoutine(Restore(state));
}

vl::Routine PlayerResourceStorageSaving::Restore(vl::nrbf::Value state) {
  for (int i = 0; i < kRestoreDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  pending_ = false;
  std::vector<InnerCellInfo> cells;
  // Looked up after the wait, so the objects used are those present now, not those present when
  // RestoreState was called.
  PlayerShovelResourcesStorage* storage = FindStorage();
  ResourceTransporter* transporter = storage ? storage->transporter.Get() : nullptr;
  MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance;
  // Checked before a unit is taken from the pool, so this exit has nothing to give back. An empty
  // saved list passes and places nothing.
  if (!FromList(state, cells) || !transporter || !pool) {
    vl::Log("Saving.PlayerResourceStorage.RestoringError");
    co_return;
  }
  // Stops at the first unit that cannot be placed and keeps the earlier ones. With ten saved units
  // and eight free cells, eight go in, the ninth returns to the pool and the tenth is never taken.
  for (const InnerCellInfo& cell : cells) {
    MeshParticleDummy* unit = ValidType(cell.resType) ? pool->GetObject() : nullptr;
    if (!unit) {
      vl::Log("Saving.PlayerResourceStorage.RestoringError");
      co_return;
    }
    unit->SetupByTypeAndColor(static_cast<ResourceType>(cell.resType), cell.targetColor);
    if (!transporter->SendResourceDummyToStorage(*unit, {}, true)) {
      pool->Return(*unit);  // more saved units than free cells: the rest stays out
      vl::Log("Saving.PlayerResourceStorage.RestoringError");
      co_return;
    }
  }
}

// ---- loose pieces

std::size_t MeshParticleSaving::PrepareCapture(vl::nrbf::Value* kept) {
  // Unlike the load box there is no Reserve call, as this list has no records to make room for.
  if (kept) list_.ReserveIn(*kept);
  return list_.MostBytes();
}

void MeshParticleSaving::CaptureInto(vl::nrbf::Value& state) { list_.Fill(state, pieces_); }

void MeshParticleSaving::RestoreState(const vl::nrbf::Value& state) {
  // Read just to report the number; the local list is dropped on return.
  std::vector<ResourceState> pieces;
  if (FromList(state, pieces) && !pieces.empty())
    vl::LogDebug("MeshParticleSaving: " + std::to_string(pieces.size()) + " loose pieces of the last run left out");
}

// ---- dunes

void SaveableDune::Awake() {
  if (!_dune) _dune = gameObject().GetComponent<SandDunes>();
}

void SaveableDune::CaptureInto(vl::nrbf::Value& state) { Fill(state, PoseOf(transform())); }

void SaveableDune::RestoreState(const vl::nrbf::Value& state) {
  TransformState saved;
  SandDunes* dune = _dune.Get();
  if (!dune || !From(state, saved)) return;
  // Position and rotation are in the saved state but are not applied.
  dune->transform().SetLocalScale(saved.Scale);
  // Set along with the actual scale, so the dune does not start with a target that differs from
  // its restored size.
  dune->targetScale = saved.Scale;
  // The limit itself counts as flat: with a minimum of 0.2, a saved height of 0.2 removes the dune
  // and 0.21 keeps it.
  if (saved.Scale.y <= dune->minYScaleValue) scene().Destroy(dune->gameObject());  // it was pushed flat
}

// ---- transforms

void SaveableTransform::CaptureInto(vl::nrbf::Value& state) {
  // A capture overwrites LastState, so a restored pose must be used before the next capture or it
  // is lost.
  LastState = {transform().position(), transform().rotation(), glm::vec3(0.0f)};
  Fill(state, LastState);
}

void SaveableTransform::RestoreState(const vl::nrbf::Value& state) {
  TransformState saved;
  // Read into a local first, so a failed read keeps the previous LastState.
  if (From(state, saved)) LastState = saved;
}

// Leaves the scale alone. It has to, because captured states carry a zero scale that would
// collapse the object.
void SaveableTransform::SetState(const TransformState& state) {
  transform().SetPositionAndRotation(state.Position, state.Rotation);
}

VL_REGISTER(ObjectSavers) {
  vl::ComponentClass<PlayerResourceStorageSaving>("PlayerResourceStorageSaving")
      .Field("Storage", &PlayerResourceStorageSaving::Storage);
  vl::ComponentClass<MeshParticleSaving>("MeshParticleSaving");
  vl::ComponentClass<SaveableDune>("SaveableDune").Field("_dune", &SaveableDune::_dune);
  vl::ComponentClass<SaveableTransform>("SaveableTransform");
  vl::ComponentClass<SaveablePlane>("SaveablePlane");
}

}  // namespace game
