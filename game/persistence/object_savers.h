#pragma once
// The savers of single objects: the vehicle's load box, the loose sand pieces, a dune, a transform; and the
// marker of sand planes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "game/persistence/saveable.h"
#include "game/persistence/snapshot_records.h"

namespace game {

class PlaneTransformsGridGenerator;
class PlayerShovelResourcesStorage;
class SandDunes;

// The units in the vehicle's load box, one InnerCellInfo per filled cell in the grid's order. A restore waits
// three ends of frame, then sends a unit of each saved type and colour through the transporter, placed at
// once, in the storage's own filling order (the saved cells are kept, not used).
class PlayerResourceStorageSaving : public vl::Component, public ISaveable {
 public:
  static constexpr int kRestoreDelayEndsOfFrame = 3;
  vl::Ref<PlayerShovelResourcesStorage> Storage;  // found on this object or its children when unset

  const char* SaverName() const override { return "PlayerResourceStorageSaving"; }
  void CaptureInto(vl::nrbf::Value& state) override;
  std::size_t PrepareCapture(vl::nrbf::Value* kept) override;  // room for a unit in every cell of the box
  void RestoreState(
      const vl::nrbf::Value& state) override;  // logs "Saving.PlayerResourceStorage.RestoringError"
  bool IsRestorePending() const override { return pending_; }
  void OnDisable() override { pending_ = false; }

 private:
  PlayerShovelResourcesStorage* FindStorage();
  PlaneTransformsGridGenerator* FindGrid();
  vl::Routine Restore(vl::nrbf::Value state);
  bool pending_ = false;
  std::vector<InnerCellInfo> cells_;  // the capture's records, refilled
  RecordList<InnerCellInfo> list_;
};

// The loose sand pieces. A piece lying about when the game quits is litter the vehicle drove past, so none
// is kept: the capture writes an empty list (the entry stays, so files keep their layout) and a restore
// puts back none of the pieces an older file lists.
class MeshParticleSaving : public vl::Component, public ISaveable {
 public:
  const char* SaverName() const override { return "MeshParticleSaving"; }
  void CaptureInto(vl::nrbf::Value& state) override;
  std::size_t PrepareCapture(vl::nrbf::Value* kept) override;
  void RestoreState(const vl::nrbf::Value& state) override;

 private:
  std::vector<ResourceState> pieces_;  // always empty: what the capture writes
  RecordList<ResourceState> list_;
};

// A dune's pose; a restore sets its scale (a dune pushed down to its breaking height is gone).
class SaveableDune : public vl::Component, public ISaveable {
 public:
  vl::Ref<SandDunes> _dune;  // found on this object at creation when unset

  const char* SaverName() const override { return "SaveableDune"; }
  void CaptureInto(vl::nrbf::Value& state) override;
  void RestoreState(const vl::nrbf::Value& state) override;  // failures are ignored
  void Awake() override;
};

// The object's world pose (zero scale). A restore only keeps the state; SetState moves the object there.
class SaveableTransform : public vl::Component, public ISaveable {
 public:
  TransformState LastState;

  const char* SaverName() const override { return "SaveableTransform"; }
  void CaptureInto(vl::nrbf::Value& state) override;
  void RestoreState(const vl::nrbf::Value& state) override;
  void SetState(const TransformState& state);
};

// Marks a sand plane; saves nothing.
class SaveablePlane : public vl::Component {};

}  // namespace game
