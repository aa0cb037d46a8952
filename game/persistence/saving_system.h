#pragma once
// SavingSystem: the scene snapshot of the level's objects, "Saves/SaveData.sav" in the data folder (see
// SavingConfig): a map from each saveable entity's id to its savers' states, plus "lastSceneBuildIndex",
// written in the .NET binary formatter layout.
//
// Written when the application loses focus or is paused, at quit, and every autoSaveInterval seconds of
// play when the bytes changed, never before the tutorial is completed. A save captures and encodes on the
// main thread (tens of microseconds) and a worker writes the file atomically: the old file stays whole until
// the new one has replaced it, and a failed write is logged while play goes on.
// Restored in the late stage of the first build of each level index; deleted at next level.
//
// Entities absent at a save keep their entry from the file; the file is read once, quietly, before the first
// save of a run. A few frames after the late stage (once the level's lists are found and the restores ran)
// every saver builds the storage its captures need, so that a save in play allocates nothing: the snapshot's
// entries are refilled in place and the encoder and the byte buffers keep their room. A file that cannot be
// decoded is kept aside as "SaveData.sav.damaged" rather than replaced by a map that lost every entity not
// present now.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nrbf/codec.h"
#include "engine/nrbf/value.h"
#include "engine/time/routine.h"
#include "game/ground/async_mono.h"

namespace vl {
class BackgroundFileWriter;
}

namespace game {

class SaveableEntity;

class SavingSystem : public AsyncMono {
 public:
  static SavingSystem* Instance;
  static constexpr int kPrepareDelayEndsOfFrame = 5;  // after the level's finds (3) and restores (3, 4)

  // ---- Authored -------------------------------------------------------------------------------------------
  std::string _fileName = "SaveData";
  float autoSaveInterval = 5.0f;  // seconds of unscaled time between checks for changes; 0 turns it off

  // ---- Operations -----------------------------------------------------------------------------------------
  void Save();  // logs "tutorial not complete" and writes nothing before the tutorial is completed
  void Load();  // reads the file and restores every active entity
  // Deletes the snapshot and our temporary files next to it; other files of the folder stay.
  static void Clear();
  static std::filesystem::path SavePath();  // empty when no data folder is known
  static bool SaveExists();
  static bool TryRemoveSave();  // true when a file was deleted

  // Saves (when the tutorial is done) and waits until the file is on disk: the end of the run.
  void SaveAndFlush();
  // Builds the storage of the next captures (see above); LateStartAsync runs it after its delay.
  void PrepareCapture();

  // ---- Figures for the run report -------------------------------------------------------------------------
  struct Stats {
    int saves = 0;           // snapshots handed to the writer
    std::int64_t bytes = 0;  // size of the last one
    int entities = 0;        // entity entries in the last one
    int restored = 0;        // entities restored from a file
    int fresh = 0;           // loads that found no snapshot (a fresh level): the level starts anew
    int loadFailures = 0;    // snapshots that could not be read (damaged, hostile, unreadable)
    int writeFailures = 0;
    double maxSaveMs = 0.0;  // the longest capture and encode of one save on the main thread
  };
  const Stats& stats() const { return stats_; }
  int loadFailures() const { return stats_.loadFailures; }

  // Reads and decodes a snapshot file without any reaction; the error is empty on success.
  struct FileRead {
    std::optional<vl::nrbf::Dictionary> map;  // empty when the file is missing or damaged
    bool missing = false;
    std::string error;
  };
  static FileRead ReadFile(const std::filesystem::path& file);

  SavingSystem();
  ~SavingSystem() override;
  void Awake() override;
  void OnDestroy() override;
  void LateStartAsync() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  vl::nrbf::Dictionary LoadFile();  // with the failure reaction
  void OnLoadFailure(bool missing);  // missing: a level with no snapshot yet, which starts fresh
  void RestoreState(const vl::nrbf::Dictionary& map);
  bool Write(bool logTutorial);  // false when nothing was handed to the writer
  void EnsureBaseline();
  vl::nrbf::Dictionary& Map() { return *baseline_->As<vl::nrbf::Dictionary>(); }
  const std::filesystem::path& Path();     // SavePath, kept until Clear
  void Capture(SaveableEntity& entity);    // refills the entity's entry of the map
  void SetBuildIndex(std::int32_t index);  // the map's "lastSceneBuildIndex"
  bool EnsureWriter(bool logFailure);      // false when the folder cannot be made
  vl::Routine PrepareAfterDelay();

  Stats stats_;
  std::optional<vl::nrbf::Value> baseline_;  // the map as last read or saved (always a Dictionary)
  // Entries made ahead for the map, by entity id and "lastSceneBuildIndex": the first save of a level moves
  // them in, instead of making them in a frame of play.
  vl::nrbf::Dictionary prepared_;
  std::vector<SaveableEntity*> entities_;
  std::filesystem::path savePath_;
  vl::nrbf::Encoder encoder_;
  std::vector<std::uint8_t> encoded_;
  std::vector<std::uint8_t> lastWritten_;
  std::unique_ptr<vl::BackgroundFileWriter> writer_;
  double sinceCheck_ = 0.0;
  // Between Clear (next level) and the next level's late stage the scene still holds the old level: a save
  // then would carry its state into the new level's snapshot.
  bool clearedUntilBuilt_ = false;
};

}  // namespace game
