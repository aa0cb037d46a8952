#pragma once
// ResourceTransporter: the one way stored units enter and leave the vehicle's load box. A sand piece from the
// shovel becomes a unit here and flies into the first free cell; units taken out (a sale, a building, a
// bridge) leave through RemoveResourceFromStorage, so the storage hears of every change (Added, Removed).
//
// Placement order is the grid's creation order, so the box fills floor by floor from the bottom. Only cells
// that are not blocked (beyond the lifting capacity) receive units, and a full box receives nothing: the
// send operations say so by returning false and leave the piece or unit to the caller.
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/config_check.h"
#include "game/ground/events/callback.h"
#include "game/ground/events/callback_list.h"
#include "game/toolkit/timer.h"

namespace game {

class PlaneTransformsGridGenerator;
class InnerCell;
class MeshParticles;
class MeshParticleDummy;

class ResourceTransporter : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  vl::Ref<PlaneTransformsGridGenerator> _gridGenerator;  // the vehicle's load box
  float _soundInterval = 0.005f;                         // seconds between two collect sounds at least
  bool isMeshParticlesTransportEnabled = true;           // off in a sale zone and during the path replay

  CallbackList<> Added;    // a unit took a cell (while it is still flying to it)
  CallbackList<> Removed;  // a unit left its cell through RemoveResourceFromStorage

  // Turns the piece into a unit that flies into the first free cell. Nothing (false) while transport is
  // disabled or when no free cell is left; on true the caller returns the piece to its pool.
  bool SendResourceToStorage(MeshParticles& piece, Callback<void()> callback = {});
  // Puts the unit into the first empty, non-blocked cell (the cell counts as filled at once), then either
  // connects it there now or flies it to the cell and connects it on arrival. The callback runs as soon as
  // the flight starts. False, with nothing changed, when no such cell is left.
  bool SendResourceDummyToStorage(MeshParticleDummy& unit, Callback<void()> callback = {},
                                  bool placeAtOnce = false);
  // Seats the unit in its cell: at the cell's position, a child of the cell object, remembered by the unit;
  // plays "Resource_Collected" at most once per _soundInterval.
  void ConnectResourceDummyToPlaneCell(MeshParticleDummy& unit, InnerCell& cell);
  // Takes the unit out of the load: detached to the scene root, its cell released; raises Removed.
  void RemoveResourceFromStorage(MeshParticleDummy& unit);

  void SetIsMeshParticlesTransportEnabled(bool enabled) { isMeshParticlesTransportEnabled = enabled; }
  bool GetIsMeshParticlesTransportEnabled() const { return isMeshParticlesTransportEnabled; }

  // The first empty, non-blocked cell in creation order, or nullptr.
  InnerCell* FindFreeCell() const;
  int FindFreeCellIndex(int from) const;  // its index at or after `from` in the grid's cells, or -1
  // Whether the latest placement took the last free cell (valid while Added is raised for it).
  bool LastPlacementFilledBox() const { return lastPlacementFilledBox_; }

  int FlyingCount() const { return static_cast<int>(inFlight_.size()); }  // units on their way to a cell

  void Awake() override;
  // After the frame's flights have moved: seats the units that landed, and lets the collect sound play again
  // once _soundInterval has passed (so at most once per frame).
  void LateUpdate() override;

 private:
  static constexpr size_t kFlightsCapacity = 512;  // flights tracked without growing
  struct Flight {
    vl::Ref<MeshParticleDummy> unit;
    InnerCell* cell;  // owned by the load box grid, which never drops its cells
  };
  void SeatLandedUnits();

  bool canPlaySound_ = true;
  bool lastPlacementFilledBox_ = false;
  Timer timer_;  // of _soundInterval
  std::vector<Flight> inFlight_;
};

}  // namespace game
