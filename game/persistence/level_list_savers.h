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

// A list saver of records T: what a restore read, and the capture's storage, refilled.
template <typename T>
class LevelListSaverOf : public LevelListSaver {
 public:
  void CaptureInto(vl::nrbf::Value& state) override {
    captured_.clear();
    Collect(captured_);
    list_.Fill(state, captured_);
  }
  std::size_t PrepareCapture(vl::nrbf::Value* kept) override {
    const std::size_t count = ListSize();
    captured_.reserve(count);
    list_.Reserve(count);
    if (kept) list_.ReserveIn(*kept);
    return list_.MostBytes();
  }

 protected:
  bool Read(const vl::nrbf::Value& state) override { return FromList(state, states_); }
  virtual void Collect(std::vector<T>& records) = 0;  // one record per object of the level's list
  virtual std::size_t ListSize() const = 0;           // the length of the level's list, 0 without a level

  std::vector<T> states_;  // what the last restore read

 private:
  std::vector<T> captured_;
  RecordList<T> list_;
};

class ZonesSaving : public LevelListSaverOf<ZoneState> {
 public:
  const char* SaverName() const override { return "ZonesSaving"; }

 protected:
  void Collect(std::vector<ZoneState>& records) override;
  std::size_t ListSize() const override;
  bool Apply() override;
  const char* ErrorText() const override { return "Zones.RestoringError"; }
};

class ChestsSaving : public LevelListSaverOf<ChestState> {
 public:
  const char* SaverName() const override { return "ChestsSaving"; }

 protected:
  void Collect(std::vector<ChestState>& records) override;
  std::size_t ListSize() const override;
  bool Apply() override;
  const char* ErrorText() const override { return "Chests.RestoringError"; }
};

class SandStacksSaving : public LevelListSaverOf<SandStackState> {
 public:
  const char* SaverName() const override { return "SandStacksSaving"; }

 protected:
  void Collect(std::vector<SandStackState>& records) override;  // logs "Saved sandStacks count: <n>"
  std::size_t ListSize() const override;
  bool Apply() override;
  const char* ErrorText() const override { return "Sand Stacks.RestoringError"; }
};

class CollectionPiecesSaving : public LevelListSaverOf<CollectionPieceState> {
 public:
  const char* SaverName() const override { return "CollectionPiecesSaving"; }

 protected:
  void Collect(std::vector<CollectionPieceState>& records) override;  // logs "states size : <n>"
  std::size_t ListSize() const override;
  bool Apply() override;
  const char* ErrorText() const override { return "Collection Pieces. RestoringError"; }
};

}  // namespace game
