#pragma once
// PlaneTransformsGridGenerator: a three-dimensional grid of cells laid over the rectangle of a flat mesh,
// floors x rows x columns, each cell a point with its own small scene object under the plane. It serves two
// roles:
//   - storage (the vehicle's load box): units go into the first empty cell in creation order, so the box
//     fills floor by floor from the bottom, and leave from the top; a prefix of the cells is available and
//     the rest blocked until the lifting capacity unlocks them;
//   - sand surface (a sand plane's one-floor grid): the cutting contact removes dug cells from innerCells,
//     and initCellsCount minus the cells left tells how much was dug.
//
// Generation happens once, at the grid's late stage (LateStartAsync): directly with isStartDelayDisabled,
// else through the one-frame routine StartGridGeneration. Either way a sand-plane grid adds its cell count
// to the level's Player (InitCellsCount), so the clearing progress always has its denominator.
//
// Layout: with countX = round-half-even(_densityMultiplier x cellsDensityX) and countZ likewise, each raised
// to minDensity, row r (0 .. countZ-1) steps along the plane's local X and column c (0 .. countX-1) along
// its local Z, from the -extent edge, so the last row and column lie one step short of the +extent edge.
// Steps are 2 ex / countZ along X and 2 ez / countX along Z (with equal counts: 2 ex / count, 2 ez / count).
// Floor f sits floorsOffset x f above the plane's world height. Cells are named
// "InnerCell_floor_<f>_x_<c>_y_<r>".
//
// Shared buffers: GetCellsFromTopInCount returns one static stack for every grid (capacity 1500) and
// GetAllInnerResources this grid's list (capacity 1000); each is valid until the next call of the same
// operation. Counting operations allocate nothing. Main thread only.
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/handles.h"
#include "game/digging/inner_cell.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"

namespace vl {
class Collider;
}

namespace game {

class MeshParticleDummy;
class PaintableCollidersContainer;
class PaintableResourcePlane;

// The plane's own material, captured at late start: its colour tints the effects of digging.
struct PlaneMaterial {
  vl::MaterialHandle material;  // the renderer's own material (null for a built-in one)
  glm::vec4 color{1.0f};        // the colour the plane shows (tint x fill), RGBA 0..1
};

class PlaneTransformsGridGenerator : public AsyncMono, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  static constexpr int kGetBufferCapacity = 1500;       // cells in the shared top-down stack
  static constexpr int kInnerResourcesCapacity = 1000;  // units in each grid's result list

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<PaintableResourcePlane> paintableResourcePlane;  // set for a sand plane; none for a storage grid
  vl::Ref<vl::GameObject> targetPlaneTrans;                // the plane that carries the grid (cells' parent)
  // The mesh whose local box gives the grid's extent: a MeshRenderer (its built-in shape) or a
  // PaintableRenderer (its plane size), on targetPlaneTrans or on an object below it.
  vl::Ref<vl::Component> targetPlaneMeshFilter;
  vl::Ref<vl::Component>
      targetPlaneMeshRenderer;  // MeshRenderer or PaintableRenderer: material at late start
  bool isNeedCheckInnerColliders =
      false;                         // cells only where a downward ray meets this grid's shape colliders
  bool isNeedShowDebugRays = false;  // log the test rays of generation (debug)
  bool isConsoleVisualizeEnabled = false;                   // L key dumps the grid as text (debug)
  vl::Ref<PaintableCollidersContainer> PaintableColliders;  // outline colliders of a sand plane (cutting)
  vl::Ref<vl::GameObject> collidersHolderTrans;             // parent of the shape colliders
  std::vector<std::string> collidersLayerMask;              // layer names of the shape colliders
  int32_t cellsDensityX = 10;                               // cells along X before the multiplier
  int32_t cellsDensityZ = 10;                               // cells along Z before the multiplier
  int32_t minDensity = 4;                                   // lower bound of each count after the multiplier
  int32_t floorsCount = 1;                                  // floors stacked upwards
  float floorsOffset = 0.4f;                                // metres between floors
  bool isHaveBlockedCells = false;  // block every cell after the first initAvailableCellsCount
  int32_t initAvailableCellsCount = 50;
  bool isStartDelayDisabled = false;  // generate in the late stage itself, not in the one-frame routine
  float _densityMultiplier = 1.0f;    // scales both densities (the frame-rate reduction sets it)

  // ---- State ----------------------------------------------------------------------------------------------
  PlaneMaterial targetPlaneMaterial;
  bool isGenerated = false;
  std::vector<InnerCell*> innerCells;  // live cells in creation order; the sand role removes dug ones
  int32_t initCellsCount = 0;          // cells right after generation
  int32_t forCounter = 0;              // scratch of the counting operations
  int32_t count = 0;                   // scratch of the counting operations
  int32_t counter_local = 0;           // scratch of GetUnlockedCellsCount

  PlaneTransformsGridGenerator();
  ~PlaneTransformsGridGenerator() override;

  // ---- Operations -----------------------------------------------------------------------------------------
  void GenerateGrid();  // rebuilds innerCells (and the cell objects); bad data is logged and gives no cells
  vl::Routine StartGridGeneration();  // generates, reports a sand plane's cells, ends after one frame

  // The shared stack, refilled: walking innerCells from the last index down, each non-blocked cell whose
  // emptiness equals onlyEmpty is pushed until `count` are held. Iterating it yields the lowest index first.
  // A count of 0 or less gives the empty stack.
  CellStack& GetCellsFromTopInCount(int count, bool onlyEmpty);
  InnerCell* GetCellWithColInRow(int row, int col) const;  // first in creation order, any floor
  InnerCell* GetCellWithFloorColInRow(int floor, int row, int col) const;
  int GetFilledCellsCount(bool allowBlocked);
  int GetAllCellsCount(bool allowBlocked);
  std::vector<InnerCell*> GetAllFilledCells(bool allowBlocked) const;  // a new list (saving, counts)
  std::vector<MeshParticleDummy*>& GetAllInnerResources();  // this grid's reused list, blocked cells too
  int GetUnlockedCellsCount();
  void UnlockCellsInCount(int count);  // unblocks the next `count` cells after the unlocked prefix
  bool GetIsFull() const;              // no non-blocked cell is empty (an empty grid is full)
  int GetCollidedCellsCount() const;   // cells removed since generation
  void ClearAllCellsInnerObjects();    // every cell forgets its unit; the units are the caller's
  void SetDensityMultiplier(float multiplier) { _densityMultiplier = multiplier; }
  void DisplayInConsole();  // logs "Visualize grid : <name>" and the floors as text

  // Removes dug cells from innerCells (order kept); cells not in the list are ignored. Their objects stay.
  void RemoveCell(InnerCell* cell);
  void RemoveCells(const CellStack& cells);

  // The counts generation makes from the current fields (without building anything).
  int CountX() const;
  int CountZ() const;

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void LateStartAsync() override;
  void Update() override;  // the debug dump key
  void OnDestroy() override;

 private:
  bool ReadExtents(float& ex, float& ez) const;
  void CaptureMaterial();
  void ReportCellsToPlayer();
  bool PointHitsOwnColliders(const glm::vec3& point, uint32_t mask);
  void DestroyCellObjects();
  void ReleaseCells();  // units held forget their cells, then the cells go

  std::vector<std::unique_ptr<InnerCell>> cellStore_;  // owns every cell made by the last generation
  std::vector<MeshParticleDummy*> innerResourcesBuffer_;
  bool reported_ = false;  // the cells were added to the level's player
};

}  // namespace game
