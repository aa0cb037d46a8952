#pragma once
// ISnapshotLevels: which level the scene snapshot was last restored for. SavingSystem restores it in the
// late stage only when the level being played is another one. The flow controller (GameLogic, which keeps
// PreviousLevelIndex) implements it and provides it to the engine while it lives:
// engine().Get<ISnapshotLevels>(); without one nothing is restored.
namespace game {

class ISnapshotLevels {
 public:
  virtual bool LevelChangedSinceRestore() const = 0;  // the level index differs from the last restore's
  virtual void MarkLevelRestored() = 0;               // the level being played is the last restored

 protected:
  ~ISnapshotLevels() = default;
};

}  // namespace game
