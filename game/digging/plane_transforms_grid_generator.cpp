/*
 * Lays cells over a plane, floor above floor, and answers which are empty, filled, blocked or dug
 * away. LateStartAsync reads the plane's material and, while no grid stands, has GenerateGrid
 * measure the mesh and make the cells; a sand plane's count then goes to the vehicle. cellStore_
 * owns the cells until ReleaseCells, while innerCells points to those still in play, so digging
 * shortens only the second list. The order of innerCells, lowest floor first, matters: taking from
 * the top walks it backwards, unlocking walks it forwards. Some queries share buffers, so their
 * result must be used before the next call.
 */
#include "game/digging/plane_transforms_grid_generator.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/paintable_colliders_container.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/params.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {
namespace {

// One stack serves all grids: whatever GetCellsFromTopInCount returned for one grid is overwritten
// by the next call on any other.
CellStack& GetBuffer() {
  static CellStack buffer(PlaneTransformsGridGenerator::kGetBufferCapacity);
  return buffer;
}

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the FPU's mode.
int RoundHalfEven(double x) {
  // With floor, d lies in [0, 1) for negative x too: -2.5 gives f = -3 and d = 0.5, and the odd f
  // moves up to -2.
  const double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5) return static_cast<int>(f) + 1;
  if (d < 0.5) return static_cast<int>(f);
  return std::fmod(f, 2.0) == 0.0 ? static_cast<int>(f) : static_cast<int>(f) + 1;
}

std::string Who(const vl::Component& c) {
  return "PlaneTransformsGridGenerator '" + c.gameObject().name() + "'";
}

}  // namespace

PlaneTransformsGridGenerator::PlaneTransformsGridGenerator() {
  innerResourcesBuffer_.reserve(kInnerResourcesCapacity);
  GetBuffer();  // the shared stack is reserved before the first frame that needs it
}

PlaneTransformsGridGenerator::~PlaneTransformsGridGenerator() { ReleaseCells(); }

// Also cuts the links of cells already dug out of innerCells, since it walks the owning list. A
// unit that has since moved to another cell keeps its new link.
void PlaneTransformsGridGenerator::ReleaseCells() {
  // Units remember their cell by pointer: the cells are about to go, so the units forget them first.
  for (const auto& cell : cellStore_)
    if (MeshParticleDummy* unit = cell->GetInnerObject(); unit && unit->ConnectedCell() == cell.get())
      unit->ConnectPlaneGridCell(nullptr);
  // The raw pointers go before the cells they point to, so innerCells at no time holds a dangling
  // one.
  innerCells.clear();
  cellStore_.clear();
}

// The multiplier is applied before rounding: a density of 5 at 0.5 is 2.5 and gives 2, a density
// of 7 is 3.5 and gives 4. minDensity then sets the floor, so a minimum of 3 lifts the first to 3.
int PlaneTransformsGridGenerator::CountX() const {
  return std::max(RoundHalfEven(static_cast<double>(_densityMultiplier) * cellsDensityX), minDensity);
}
int PlaneTransformsGridGenerator::CountZ() const {
  return std::max(RoundHalfEven(static_cast<double>(_densityMultiplier) * cellsDensityZ), minDensity);
}

// Gives the half sizes of the area in the plane's local space, measured from the plane's origin.
// The caller must have checked targetPlaneTrans, which is used here without a test; on false the
// extents must not be used.
bool PlaneTransformsGridGenerator::ReadExtents(float& ex, float& ez) const {
  vl::Component* mesh = targetPlaneMeshFilter.Get();
  if (!mesh) {
    vl::LogError(Who(*this) + ": targetPlaneMeshFilter: no mesh to lay the grid over");
    return false;
  }
  glm::vec2 half;
  if (auto* r = dynamic_cast<vl::MeshRenderer*>(mesh)) {
    (void)r;
    half = glm::vec2(0.5f);  // every built-in shape spans 1 m across X and Z at its default proportions
  } else if (auto* p = dynamic_cast<vl::PaintableRenderer*>(mesh)) {
    // planeSize is the full width and depth, hence the half; its y component stands for depth and
    // is used as Z below.
    half = p->planeSize * 0.5f;
  } else {
    vl::LogError(Who(*this) + ": targetPlaneMeshFilter: '" + mesh->gameObject().name() +
                 "' holds no MeshRenderer or PaintableRenderer");
    return false;
  }
  // The mesh's box expressed in the plane's local space: the same numbers when the mesh is on the plane
  // itself, the real size when it sits on a scaled child of an unscaled plane (a load box whose units must
  // not inherit the floor's scale).
  const vl::Transform& plane = targetPlaneTrans->transform();
  const vl::Transform& meshT = mesh->transform();
  ex = ez = 0.0f;
  // All four corners are tried because a turned child may reach farthest with any of them. A 1 m
  // shape on a child scaled by 4, under an unscaled plane, gives ex = ez = 2.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const glm::vec3 local =
          plane.InverseTransformPoint(meshT.TransformPoint(glm::vec3(sx * half.x, 0.0f, sz * half.y)));
      ex = std::max(ex, std::abs(local.x));
      ez = std::max(ez, std::abs(local.z));
    }
  if (!(std::isfinite(ex) && std::isfinite(ez)) || ex <= 0.0f || ez <= 0.0f) {
    vl::LogError(Who(*this) + ": targetPlaneMeshFilter: the mesh of '" + mesh->gameObject().name() +
                 "' has zero extent; no cells");
    return false;
  }
  return true;
}

// Has to run before ReleaseCells, which empties the list walked here. Going by cellStore_ also
// removes the objects of cells that were dug away, and objects already on their way out are not
// destroyed twice.
void PlaneTransformsGridGenerator::DestroyCellObjects() {
  for (const auto& cell : cellStore_)
    if (cell->cellObj && !cell->cellObj->isDestroyRequested()) scene().Destroy(*cell->cellObj);
}

bool PlaneTransformsGridGenerator::PointHitsOwnColliders(const glm::vec3& point, uint32_t mask) {
  static std::vector<vl::RaycastHit> hits;  // generation only; kept to spare a list per cell
  // The ray starts 3 m above the point and is 17 m long, so it covers shapes from 3 m above to 14
  // m below it.
  const glm::vec3 origin = point + glm::vec3(0.0f, 3.0f, 0.0f);
  vl::Physics::RaycastAll(origin, glm::vec3(0.0f, -1.0f, 0.0f), hits, 17.0f, mask);
  if (isNeedShowDebugRays)
    vl::Log("grid ray " + std::to_string(origin.x) + "," + std::to_string(origin.z) + ": " +
            std::to_string(hits.size()) + " hits");
  const vl::Transform& own = gameObject().transform();
  const vl::Transform* holder = collidersHolderTrans ? &collidersHolderTrans->transform() : nullptr;
  // No hit at all leaves this false, so a point over nothing gets no cell.
  bool found = false;
  // The reverse of the reported order (nearest first): the nearest hit has the last word, so a cell is made
  // only where this grid's shape is the first thing the ray meets.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const vl::Transform& t = it->collider->transform();
    const bool ownCollider = t.IsChildOf(own) || (holder && t.IsChildOf(*holder));
    if (!ownCollider) {
      found = false;
    } else if (!t.gameObject().activeInHierarchy()) {
      // A hit on an inactive object of this grid leaves the verdict of the hits below it standing,
      // as if the ray had passed through.
      continue;
    } else {
      found = true;
    }
  }
  // Own shape above ground: the ground sets false, then the shape sets true, and the cell is made.
  // A foreign collider above the shape is visited last and turns it back to false.
  return found;
}

// Drops the old grid first, then builds a new one; each early return below leaves a grid with no
// cells and a count of 0.
void PlaneTransformsGridGenerator::GenerateGrid() {
  DestroyCellObjects();
  ReleaseCells();
  // Set before the checks, so a grid that fails them still counts as generated: nobody waits for
  // it forever, and LateStartAsync does not try again.
  isGenerated = true;
  initCellsCount = 0;

  if (!targetPlaneTrans) {
    vl::LogError(Who(*this) + ": targetPlaneTrans: no plane to lay the grid over; no cells");
    return;
  }
  // Bad densities and a bad multiplier are only reported, because minDensity may still give a
  // usable count; a bad floor count has no such fallback and ends the build.
  if (cellsDensityX <= 0 || cellsDensityZ <= 0)
    vl::LogError(Who(*this) + ": cellsDensityX " + std::to_string(cellsDensityX) + ", cellsDensityZ " +
                 std::to_string(cellsDensityZ) + ": densities must be above 0");
  if (!std::isfinite(_densityMultiplier) || _densityMultiplier <= 0.0f)
    vl::LogError(Who(*this) + ": _densityMultiplier " + std::to_string(_densityMultiplier) +
                 " must be above 0");
  if (floorsCount <= 0) {
    vl::LogError(Who(*this) + ": floorsCount " + std::to_string(floorsCount) + ": no floors, no cells");
    return;
  }
  float ex = 0, ez = 0;
  if (!ReadExtents(ex, ez)) return;
  const int countX = CountX();
  const int countZ = CountZ();
  if (countX <= 0 || countZ <= 0) {
    vl::LogError(Who(*this) + ": " + std::to_string(countX) + " x " + std::to_string(countZ) +
                 " cells per floor (densities and minDensity): no cells");
    return;
  }

  // An empty layer list means every layer. Once names are given, the mask starts from 0 and gains
  // one bit per known name, so an unknown one adds nothing.
  uint32_t mask = vl::kAllLayers;
  if (isNeedCheckInnerColliders) {
    if (!vl::Physics::Active()) {
      vl::LogError(Who(*this) + ": isNeedCheckInnerColliders needs the scene's physics; no cells");
      return;
    }
    if (!collidersLayerMask.empty()) {
      mask = 0;
      for (const std::string& layer : collidersLayerMask) {
        const int index = vl::LayerMask::NameToLayer(layer);
        if (index < 0)
          vl::LogError(Who(*this) + ": collidersLayerMask: unknown layer '" + layer + "'");
        else
          mask |= 1u << index;
      }
    }
    // Brings physics up to date with the transforms, so that the rays below meet the colliders
    // where the objects stand now.
    vl::Physics::SyncTransforms();
  }

  vl::Transform& plane = targetPlaneTrans->transform();
  const float planeY = plane.position().y;
  // Rows run along the plane's local X and number countZ; columns run along local Z and number
  // countX. With ex = 0.5 and countZ = 4 the step is 0.25 and rows lie at -0.5, -0.25, 0 and 0.25:
  // the grid starts on one edge and stops one step short of the other.
  const float rowStep = 2.0f * ex / static_cast<float>(countZ);
  const float colStep = 2.0f * ez / static_cast<float>(countX);
  const bool showCells = Params::Instance && Params::Instance->isNeedShowGeneratedGridCells;
  // An upper bound, as the ray test may reject points. The cast comes first so that the product is
  // computed in size_t and not in int.
  cellStore_.reserve(static_cast<size_t>(floorsCount) * countX * countZ);
  innerCells.reserve(cellStore_.capacity());

  for (int f = 0; f < floorsCount; ++f) {
    for (int r = 0; r < countZ; ++r) {
      for (int c = 0; c < countX; ++c) {
        const glm::vec3 onPlane =
            plane.TransformPoint(glm::vec3(static_cast<float>(r) * rowStep - ex, 0.0f, c * colStep - ez));
        // Only X and Z come from the plane's transform. Height is the plane's world height plus
        // whole floor steps, so floors stay level and floorsOffset is in world metres even on a
        // scaled plane: at 0.2, floor 2 lies 0.4 above the plane.
        const glm::vec3 point(onPlane.x, planeY + floorsOffset * static_cast<float>(f), onPlane.z);
        if (isNeedCheckInnerColliders && !PointHitsOwnColliders(point, mask)) continue;

        // In the name, x is the column and y the row, not axes of the plane.
        std::string name =
            "InnerCell_floor_" + std::to_string(f) + "_x_" + std::to_string(c) + "_y_" + std::to_string(r);
        vl::GameObject& object = scene().CreateGameObject(name, &plane);
        // Sets the world position after parenting, so the plane's scale does not shift the point.
        object.transform().SetPosition(point);
        object.transform().ReserveChildren(1);  // the unit it will hold: storing one allocates nothing
        if (showCells) {
          vl::GameObject& marker = scene().CreateGameObject("CellMarker", &object.transform());
          marker.transform().SetLocalPosition(glm::vec3(0.0f));
          marker.transform().SetLocalScale(glm::vec3(0.15f));
          marker.AddComponent<vl::MeshRenderer>().mesh = vl::MeshKind::Sphere;
        }

        auto cell = std::make_unique<InnerCell>(this);
        cell->name = std::move(name);
        cell->row = r;
        cell->col = c;
        cell->floorNum = f;
        cell->parentTrans = targetPlaneTrans;
        cell->cellObj = &object;
        // The raw pointer is taken before the move on the next line, which leaves cell null. It
        // stays valid when cellStore_ grows, since the cells themselves do not move.
        innerCells.push_back(cell.get());
        cellStore_.push_back(std::move(cell));
        // The test follows the push, so with 10 available cells the 11th is the first one blocked.
        // Open cells thus form the front of the list, which UnlockCellsInCount relies on.
        if (isHaveBlockedCells && static_cast<int>(innerCells.size()) > initAvailableCellsCount)
          innerCells.back()->SetIsBlocked(true);
      }
    }
  }

  // Has to wait until the loops are done, because the rays test against these very colliders. Only
  // direct children of the holder are switched off.
  if (isNeedCheckInnerColliders && collidersHolderTrans) {
    // The shape colliders serve generation only; triggers among them keep working.
    for (vl::Transform* child : collidersHolderTrans->transform().children())
      if (auto* collider = child->gameObject().GetComponent<vl::Collider>(); collider && !collider->isTrigger)
        collider->SetEnabled(false);
  }
  // Counts the cells made, not the points tried, and stays put while digging shortens innerCells;
  // GetCollidedCellsCount needs that difference.
  initCellsCount = static_cast<int32_t>(innerCells.size());
}

// Adds to the vehicle's total, so several grids sum up, and reported_ keeps one grid from being
// added twice. Grids without a sand plane, such as a load box, are left out.
void PlaneTransformsGridGenerator::ReportCellsToPlayer() {
  if (reported_ || !paintableResourcePlane) return;
  Player* player = nullptr;
  if (PlayerLogic::Instance) player = PlayerLogic::Instance->player();
  if (!player) {
    vl::LogWarning(Who(*this) + ": no vehicle in the level to count " + std::to_string(initCellsCount) +
                   " sand cells");
    // reported_ stays false here, so a later call can still add the cells.
    return;
  }
  player->InitCellsCount += initCellsCount;
  reported_ = true;
}

// The one wait comes after the work: the grid is built and reported in a single step, not spread
// over frames.
vl::Routine PlaneTransformsGridGenerator::StartGridGeneration() {
  GenerateGrid();
  ReportCellsToPlayer();
  co_await vl::NextFrame();
}

// With a renderer of another kind, or none, targetPlaneMaterial keeps what it had.
void PlaneTransformsGridGenerator::CaptureMaterial() {
  vl::Component* renderer = targetPlaneMeshRenderer.Get();
  if (auto* m = dynamic_cast<vl::MeshRenderer*>(renderer)) {
    targetPlaneMaterial.material = m->customMaterial();
    targetPlaneMaterial.color = m->color;
  } else if (auto* p = dynamic_cast<vl::PaintableRenderer*>(renderer)) {
    targetPlaneMaterial.material = p->material();
    // A paintable surface has a fill and a tint; their product, channel by channel, gives the
    // single colour stored here.
    targetPlaneMaterial.color = p->fillColor * p->color;
  }
}

void PlaneTransformsGridGenerator::LateStartAsync() {
  CaptureMaterial();
  // Stages re-run at every level build: a grid that already stands is not rebuilt under its units.
  if (!isGenerated) {
    // With the delay disabled the cells exist by the time this method returns; otherwise
    // generation is left to a routine.
    if (isStartDelayDisabled) {
      GenerateGrid();
      ReportCellsToPlayer();
    } else {
      StartRoutine(StartGridGeneration());
    }
  }
  AsyncMono::LateStartAsync();
}

// Collects up to wanted open cells, filled ones when onlyEmpty is false, and fewer if the grid
// runs out. With 2 floors of 4 cells and 3 wanted, it tries indices 7, 6, 5 and so on, so the
// upper floor goes first.
CellStack& PlaneTransformsGridGenerator::GetCellsFromTopInCount(int wanted, bool onlyEmpty) {
  CellStack& stack = GetBuffer();
  stack.Clear();
  if (wanted <= 0) return stack;
  // The index is signed so that the loop can end at -1, which is also where an empty list starts.
  // It is a member shared with the counting methods, so the body must not call those.
  for (forCounter = static_cast<int32_t>(innerCells.size()) - 1; forCounter >= 0; --forCounter) {
    InnerCell* cell = innerCells[forCounter];
    if (cell->isBlocked || cell->GetIsEmpty() != onlyEmpty) continue;
    stack.Push(cell);
    if (stack.Count() >= wanted) break;
  }
  return stack;
}

// Ignores the floor: the match is the lowest cell still listed at that place, so once the bottom
// one is dug the next floor's is returned.
InnerCell* PlaneTransformsGridGenerator::GetCellWithColInRow(int row, int col) const {
  for (InnerCell* cell : innerCells)
    if (cell->row == row && cell->col == col) return cell;
  return nullptr;
}

// Floor, row and column name at most one cell; null means that it was not made or has been
// removed.
InnerCell* PlaneTransformsGridGenerator::GetCellWithFloorColInRow(int floor, int row, int col) const {
  for (InnerCell* cell : innerCells)
    if (cell->floorNum == floor && cell->row == row && cell->col == col) return cell;
  return nullptr;
}

// Uses the members count and forCounter as working variables, so it cannot be const, unlike
// GetAllFilledCells.
int PlaneTransformsGridGenerator::GetFilledCellsCount(bool allowBlocked) {
  count = 0;
  for (forCounter = 0; forCounter < static_cast<int32_t>(innerCells.size()); ++forCounter) {
    const InnerCell* cell = innerCells[forCounter];
    if (!cell->GetIsEmpty() && (allowBlocked || !cell->isBlocked)) ++count;
  }
  return count;
}

int PlaneTransformsGridGenerator::GetAllCellsCount(bool allowBlocked) {
  count = 0;
  for (forCounter = 0; forCounter < static_cast<int32_t>(innerCells.size()); ++forCounter)
    if (allowBlocked || !innerCells[forCounter]->isBlocked) ++count;
  return count;
}

// Builds a new list on each call, so the caller may keep it while cells change, though the cells
// still belong to the grid.
std::vector<InnerCell*> PlaneTransformsGridGenerator::GetAllFilledCells(bool allowBlocked) const {
  std::vector<InnerCell*> filled;
  for (InnerCell* cell : innerCells)
    if (!cell->GetIsEmpty() && (allowBlocked || !cell->isBlocked)) filled.push_back(cell);
  return filled;
}

// Returns the grid's own buffer, which the next call refills; copy it to keep it. Blocked cells
// are not filtered out, and units come in cell order, lowest floor first.
std::vector<MeshParticleDummy*>& PlaneTransformsGridGenerator::GetAllInnerResources() {
  innerResourcesBuffer_.clear();
  for (InnerCell* cell : innerCells)
    if (!cell->GetIsEmpty())
      if (MeshParticleDummy* unit = cell->GetInnerObject()) innerResourcesBuffer_.push_back(unit);
  return innerResourcesBuffer_;
}

int PlaneTransformsGridGenerator::GetUnlockedCellsCount() {
  counter_local = 0;
  for (const InnerCell* cell : innerCells)
    if (!cell->isBlocked) ++counter_local;
  return counter_local;
}

// The number of open cells doubles as the index of the first blocked one, which holds while the
// open cells are the front of the list. With 10 open of 30, unlocking 5 opens indices 10 to 14,
// and unlocking 25 stops at 29.
void PlaneTransformsGridGenerator::UnlockCellsInCount(int unlock) {
  if (unlock <= 0) return;
  const int from = GetUnlockedCellsCount();
  const int to = std::min(from + unlock, static_cast<int>(innerCells.size()));
  for (int i = from; i < to; ++i) innerCells[i]->SetIsBlocked(false);
}

// Blocked cells do not count as free room. A grid with no cells, or with all of them blocked, is
// therefore full.
bool PlaneTransformsGridGenerator::GetIsFull() const {
  for (const InnerCell* cell : innerCells)
    if (!cell->isBlocked && cell->GetIsEmpty()) return false;
  return true;
}

// Cells made minus cells still listed: 400 made and 380 left gives 20. A cell that was emptied but
// not removed does not count.
int PlaneTransformsGridGenerator::GetCollidedCellsCount() const {
  return initCellsCount - static_cast<int32_t>(innerCells.size());
}

void PlaneTransformsGridGenerator::ClearAllCellsInnerObjects() {
  // Units forget their cells too: a unit that kept pointing at a cleared (or freed) cell would later empty
  // whatever that cell holds by then.
  for (InnerCell* cell : innerCells) {
    if (cell->GetIsEmpty()) continue;
    // The link is cut only if it points back at this cell; a unit already connected elsewhere
    // keeps its new cell.
    if (MeshParticleDummy* unit = cell->GetInnerObject(); unit && unit->ConnectedCell() == cell)
      unit->ConnectPlaneGridCell(nullptr);
    cell->RemoveInnerObj();
  }
}

// Takes the cell out of play without freeing it: cellStore_ keeps it until ReleaseCells, so a unit
// still pointing at it holds a valid pointer. A cell not in the list is ignored.
void PlaneTransformsGridGenerator::RemoveCell(InnerCell* cell) {
  auto it = std::find(innerCells.begin(), innerCells.end(), cell);
  if (it != innerCells.end()) innerCells.erase(it);
}

void PlaneTransformsGridGenerator::RemoveCells(const CellStack& cells) {
  if (cells.empty()) return;
  // One pass closes all gaps at once, where removing cells singly would shift the tail each time.
  // The remaining cells keep their order, which top-first taking and unlocking depend on.
  std::erase_if(innerCells, [&cells](InnerCell* cell) {
    for (InnerCell* dug : cells)
      if (dug == cell) return true;
    return false;
  });
}

void PlaneTransformsGridGenerator::DisplayInConsole() {
  const int countX = CountX();
  const int countZ = CountZ();
  vl::Log("Visualize grid : " + gameObject().name());
  // Cells by floor, row and column; a place without a cell (not made, or dug away) shows as " . ".
  std::vector<const InnerCell*> at(static_cast<size_t>(std::max(floorsCount, 0)) * countX * countZ, nullptr);
  // Counts are worked out from the current settings, so cells made under larger ones may fall
  // outside the table and are skipped.
  for (const InnerCell* cell : innerCells) {
    if (cell->floorNum < 0 || cell->floorNum >= floorsCount || cell->row < 0 || cell->row >= countZ ||
        cell->col < 0 || cell->col >= countX)
      continue;
    // Floor, then row, then column, matching the lookup below: with countX 5 and countZ 4, floor
    // 1, row 2, column 3 is (1 * 4 + 2) * 5 + 3 = 33.
    const size_t i = (static_cast<size_t>(cell->floorNum) * countZ + cell->row) * countX + cell->col;
    if (!at[i]) at[i] = cell;
  }
  std::string text;
  for (int f = 0; f < floorsCount; ++f) {
    text += "\n---- Floor " + std::to_string(f) + " ----\n";
    for (int r = 0; r < countZ; ++r) {
      for (int c = 0; c < countX; ++c) {
        const InnerCell* cell = at[(static_cast<size_t>(f) * countZ + r) * countX + c];
        // Blocked is tested before content, so a blocked cell shows as x even when it holds a
        // unit; + is filled and o is empty and open.
        text += !cell ? " . " : cell->isBlocked ? " x " : !cell->GetIsEmpty() ? " + " : " o ";
      }
      text += "\n";
    }
  }
  vl::Log(text);
}

void PlaneTransformsGridGenerator::Update() {
  if (!isConsoleVisualizeEnabled) return;
  vl::Input* input = engine().Get<vl::Input>();
  if (!input) return;
  // Static, so several grids with the dump enabled share one binding; a different input service is
  // bound anew.
  static vl::Input* bound = nullptr;  // the debug key is bound once per input service
  if (bound != input) {
    input->AddBinding("GridDump", vl::InputBinding::Key(SDL_SCANCODE_L));
    bound = input;
  }
  if (input->Down("GridDump")) DisplayInConsole();
}

// The destructor releases again, which does nothing once the lists are empty.
void PlaneTransformsGridGenerator::OnDestroy() { ReleaseCells(); }

void PlaneTransformsGridGenerator::CheckValues(ConfigCheck& check) {
  // A field without cells cannot be dug; past 1024 a side the grid alone outweighs the level.
  check.Clamp("cellsDensityX", cellsDensityX, 1, 1024);
  check.Clamp("cellsDensityZ", cellsDensityZ, 1, 1024);
  // With a minimum of 1 the counts cannot round down to nothing: density 1 at multiplier 0.01
  // rounds to 0 and is lifted back to 1.
  check.Clamp("minDensity", minDensity, 1, 1024);
  check.Clamp("floorsCount", floorsCount, 1, 64);
  check.Clamp("floorsOffset", floorsOffset, 0.0f, 10.0f);
  check.Clamp("_densityMultiplier", _densityMultiplier, 0.01f, 10.0f);
}

// Lists the authored settings only; results of generation, such as isGenerated and initCellsCount,
// are not among the fields.
VL_REGISTER(PlaneTransformsGridGenerator) {
  vl::ComponentClass<PlaneTransformsGridGenerator>("PlaneTransformsGridGenerator")
      .Base<AsyncMono>()
      .Field("paintableResourcePlane", &PlaneTransformsGridGenerator::paintableResourcePlane)
      .Field("targetPlaneTrans", &PlaneTransformsGridGenerator::targetPlaneTrans)
      .Field("targetPlaneMeshFilter", &PlaneTransformsGridGenerator::targetPlaneMeshFilter)
      .Field("targetPlaneMeshRenderer", &PlaneTransformsGridGenerator::targetPlaneMeshRenderer)
      .Field("isNeedCheckInnerColliders", &PlaneTransformsGridGenerator::isNeedCheckInnerColliders)
      .Field("isNeedShowDebugRays", &PlaneTransformsGridGenerator::isNeedShowDebugRays)
      .Field("isConsoleVisualizeEnabled", &PlaneTransformsGridGenerator::isConsoleVisualizeEnabled)
      .Field("PaintableColliders", &PlaneTransformsGridGenerator::PaintableColliders)
      .Field("collidersHolderTrans", &PlaneTransformsGridGenerator::collidersHolderTrans)
      .Field("collidersLayerMask", &PlaneTransformsGridGenerator::collidersLayerMask)
      .Field("cellsDensityX", &PlaneTransformsGridGenerator::cellsDensityX)
      .Field("cellsDensityZ", &PlaneTransformsGridGenerator::cellsDensityZ)
      .Field("minDensity", &PlaneTransformsGridGenerator::minDensity)
      .Field("floorsCount", &PlaneTransformsGridGenerator::floorsCount)
      .Field("floorsOffset", &PlaneTransformsGridGenerator::floorsOffset)
      .Field("isHaveBlockedCells", &PlaneTransformsGridGenerator::isHaveBlockedCells)
      .Field("initAvailableCellsCount", &PlaneTransformsGridGenerator::initAvailableCellsCount)
      .Field("isStartDelayDisabled", &PlaneTransformsGridGenerator::isStartDelayDisabled)
      .Field("_densityMultiplier", &PlaneTransformsGridGenerator::_densityMultiplier);
}

}  // namespace game
