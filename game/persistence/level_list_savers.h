#pragma once
// The savers of the level registry's lists: zones, chests, sand stacks and collection pieces. Each captures
// one record per object of its list, in the list's order, and restores by position after waiting four ends
// of frame (one more than the registry's finds). A restore keeps its partial work when something fails (a
// saved list longer than the level's, a state of the wrong kind) and logs the saver's own error text.
#include <vector>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "game/persistence/saveable.h"
#include "game/persistence/snapshot_records.h"

namespace game {

class LevelHandler;

// The common part: the delay, the pending flag and the guarded block.
class LevelListSaver : public vl::Component, public ISaveable {
 public:
  static constexpr int kRestoreDelayEndsOfFrame = 4;

  void RestoreState(const vl::nrbf::Value& state) override;
  bool IsRestorePending() const override { return pending_; }
  void OnDisable() override { pending_ = false; }  // the delay is cancelled with the component

 protected:
  LevelHandler* Level() const;  // the current level's registry, or nullptr
  // Reads the saved list; false when the state is no list of this saver's records.
  virtual bool Read(const vl::nrbf::Value& state) = 0;
  // Applies what Read kept; false at the first failure (work done so far stays).
  virtual bool Apply() = 0;
  virtual const char* ErrorText() const = 0;

 private:
  vl::Routine Restore(vl::nrbf::Value state);
  bool pending_ = false;
};

class ZonesSaving : public LevelListSaver {
 public:
  const char* SaverName() const override { return "ZonesSaving"; }
  vl::nrbf::Value CaptureState() override;

 protected:
  bool Read(const vl::nrbf::Value& state) override { return FromList(state, states_); }
  bool Apply() override;
  const char* ErrorText() const override { return "Zones.RestoringError"; }

 private:
  std::vector<ZoneState> states_;
};

class ChestsSaving : public LevelListSaver {
 public:
  const char* SaverName() const override { return "ChestsSaving"; }
  vl::nrbf::Value CaptureState() override;

 protected:
  bool Read(const vl::nrbf::Value& state) override { return FromList(state, states_); }
  bool Apply() override;
  const char* ErrorText() const override { return "Chests.RestoringError"; }

 private:
  std::vector<ChestState> states_;
};

class SandStacksSaving : public LevelListSaver {
 public:
  const char* SaverName() const override { return "SandStacksSaving"; }
  vl::nrbf::Value CaptureState() override;  // logs "Saved sandStacks count: <n>"

 protected:
  bool Read(const vl::nrbf::Value& state) override { return FromList(state, states_); }
  bool Apply() override;
  const char* ErrorText() const override { return "Sand Stacks.RestoringError"; }

 private:
  std::vector<SandStackState> states_;
};

class CollectionPiecesSaving : public LevelListSaver {
 public:
  const char* SaverName() const override { return "CollectionPiecesSaving"; }
  vl::nrbf::Value CaptureState() override;  // logs "states size : <n>"

 protected:
  bool Read(const vl::nrbf::Value& state) override { return FromList(state, states_); }
  bool Apply() override;
  const char* ErrorText() const override { return "Collection Pieces. RestoringError"; }

 private:
  std::vector<CollectionPieceState> states_;
};

}  // namespace game
