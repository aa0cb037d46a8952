#include "game/persistence/saving_system.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/nrbf/codec.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/background_file_writer.h"
#include "engine/storage/damaged_copy.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "game/ground/config_check.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/tutorial_state.h"
#include "game/persistence/path_repeater.h"
#include "game/persistence/saveable_entity.h"
#include "game/persistence/saving_config.h"
#include "game/persistence/snapshot_levels.h"
#include "game/persistence/snapshot_records.h"

namespace game {
namespace {

constexpr const char* kBuildIndexKey = "lastSceneBuildIndex";
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

const SavingConfig& Config() { return ObjectConfig::GetConfig<SavingConfig>(); }

// With no SavingSystem alive the default name is used, so the static path functions work without
// one.
std::string FileName() {
  return SavingSystem::Instance ? SavingSystem::Instance->_fileName : std::string("SaveData");
}

bool TutorialCompleted() { return TutorialState::Completed(); }

// False while the preferences store keeps its changes in memory: the snapshot must not move on without them.
bool ProgressReachesDisk() {
  vl::Engine* engine = vl::Engine::Instance();
  const vl::PreferencesStore* prefs = engine ? engine->Get<vl::PreferencesStore>() : nullptr;
  return !prefs || !prefs->keepsChangesInMemory();
}

// Appends the entry for key to map, taken out of prepared when it has one (else made), and returns its value.
vl::nrbf::Value& AppendEntry(vl::nrbf::Dictionary& map, vl::nrbf::Dictionary& prepared,
                             std::string_view key) {
  for (auto& entry : prepared.entries) {
    if (entry.first == key) {
      map.entries.push_back(std::move(entry));
      entry.first.clear();  // spent: no key of ours is empty
      return map.entries.back().second;
    }
  }
  map.entries.emplace_back(std::string(key), vl::nrbf::Value());
  return map.entries.back().second;
}

}  // namespace

SavingSystem* SavingSystem::Instance = nullptr;

SavingSystem::SavingSystem() = default;
SavingSystem::~SavingSystem() = default;

void SavingSystem::Awake() { Instance = this; }

void SavingSystem::OnDestroy() {
  writer_.reset();  // finishes a write in flight
  // Only the current instance clears the pointer, so a late destroy of an older one does not unset
  // its successor.
  if (Instance == this) Instance = nullptr;
}

std::filesystem::path SavingSystem::SavePath() { return Config().GetFullPath(FileName()); }

bool SavingSystem::SaveExists() {
  const auto path = SavePath();
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool SavingSystem::TryRemoveSave() {
  const auto path = SavePath();
  std::error_code ec;
  return !path.empty() && std::filesystem::remove(path, ec);
}

void SavingSystem::Clear() {
  if (Instance && Instance->writer_) Instance->writer_->Flush();  // no write may land after the delete
  const auto path = SavePath();
  // A run that keeps its progress in memory leaves the files as it found them: they go with the progress
  // that is still in the store.
  if (path.empty() || !ProgressReachesDisk()) {
    if (Instance) {
      Instance->baseline_.reset();
      Instance->clearedUntilBuilt_ = true;
    }
    return;
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) vl::LogError("cannot delete " + path.string() + ": " + ec.message());
  // Temporary files of writes that a crash interrupted: "<file>.tmp-<pid>-<n>".
  const std::string prefix = path.filename().string() + ".tmp-";
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), ec);
  }
  if (Instance) {
    Instance->baseline_.reset();
    Instance->savePath_.clear();
    Instance->lastWritten_.clear();
    Instance->clearedUntilBuilt_ = true;
  }
}

SavingSystem::FileRead SavingSystem::ReadFile(const std::filesystem::path& file) {
  FileRead read;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    read.missing = true;
    read.error = "no snapshot at " + (file.empty() ? std::string("(no data folder)") : file.string());
    return read;
  }
  const vl::FileBytes bytes = vl::ReadFileBytes(file, kMaxFileBytes);
  if (!bytes.ok()) {
    read.error = bytes.error;
    return read;
  }
  vl::nrbf::DecodeResult decoded = vl::nrbf::Decode(bytes.bytes, SnapshotSchema());
  if (!decoded.ok()) {
    read.error = file.string() + ": " + decoded.error;
    return read;
  }
  auto* map = decoded.value.As<vl::nrbf::Dictionary>();
  if (!map) {
    read.error = file.string() + ": the root is not a map";
    return read;
  }
  read.map = std::move(*map);
  return read;
}

vl::nrbf::Dictionary SavingSystem::LoadFile() {
  FileRead read = ReadFile(SavePath());
  if (!read.map) {
    if (!read.missing) vl::LogWarning("snapshot: " + read.error);
    OnLoadFailure(read.missing);
    return {};
  }
  baseline_ = vl::nrbf::Value(*read.map);
  return std::move(*read.map);
}

void SavingSystem::OnLoadFailure(bool missing) {
  // No file is the normal state of a fresh install and of every level after the first: nothing failed.
  if (missing) {
    ++stats_.fresh;
    vl::LogDebug("no scene snapshot to restore");
  } else {
    ++stats_.loadFailures;
    vl::Log("Error on loading");
  }
  EventManager::Invoke(GameFlowEvents::kHideLoader);
  EventManager::Invoke(GameFlowEvents::kLevelPrepared);
  PathRepeater::Repeated = true;
}

void SavingSystem::RestoreState(const vl::nrbf::Dictionary& map) {
  std::vector<SaveableEntity*> entities;
  scene().FindObjectsOfType(entities, false);
  for (SaveableEntity* entity : entities) {
    const vl::nrbf::Value* state = map.Find(entity->_id);
    if (!state) continue;
    if (entity->RestoreState(*state)) {
      ++stats_.restored;
    } else {
      vl::Log("snapshot: the entry of '" + entity->_id + "' is not a map; skipped");
    }
  }
}

void SavingSystem::Load() { RestoreState(LoadFile()); }

void SavingSystem::LateStartAsync() {
  clearedUntilBuilt_ = false;
  if (ISnapshotLevels* levels = engine().Get<ISnapshotLevels>()) {
    if (levels->LevelChangedSinceRestore()) Load();
    // Marked even when no file was found, so another build of the same level index does not
    // restore.
    levels->MarkLevelRestored();
  }
  StartRoutine(PrepareAfterDelay());
  AsyncMono::LateStartAsync();
}

vl::Routine SavingSystem::PrepareAfterDelay() {
  for (int i = 0; i < kPrepareDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  PrepareCapture();
}

void SavingSystem::PrepareCapture() {
  if (clearedUntilBuilt_ || Path().empty()) return;  // the level is about to be replaced
  // With no file the first save starts from an empty map (only a save makes one); a file is read, and a
  // damaged one set aside, by that save itself.
  std::error_code ec;
  if (!baseline_ && !std::filesystem::exists(Path(), ec)) baseline_ = vl::nrbf::Value(vl::nrbf::Dictionary{});
  // Null when a file exists but has not been read: savers then prepare without kept entries, and
  // the entities get prepared ones.
  vl::nrbf::Dictionary* map = baseline_ ? &Map() : nullptr;
  EnsureWriter(false);  // its worker waits; nothing is written before a save (after the tutorial)
  entities_.clear();
  scene().FindObjectsOfType(entities_, false);
  prepared_.entries.clear();
  prepared_.entries.reserve(entities_.size() + 1);
  std::size_t listBytes = 0;
  for (SaveableEntity* entity : entities_) {
    vl::nrbf::Value* entry = map ? map->Find(entity->_id) : nullptr;
    vl::nrbf::Dictionary* kept = entry ? entry->As<vl::nrbf::Dictionary>() : nullptr;
    listBytes += entity->PrepareCapture(kept);
    // An entity whose map is already in the snapshot needs no new entry, and prepared_.Find keeps
    // a repeated id from adding a second.
    if (!kept && !prepared_.Find(entity->_id))
      prepared_.entries.emplace_back(entity->_id, vl::nrbf::Value(entity->CaptureState()));
  }
  if (!map || !map->Find(kBuildIndexKey))
    prepared_.entries.emplace_back(kBuildIndexKey, vl::nrbf::Value(std::int32_t{0}));
  entities_.reserve(entities_.size() + 1);

  // The snapshot as it would be written now, with the entries still to come: its size, and every list at
  // its longest on top, bound what a save of this level writes.
  vl::nrbf::Dictionary trial = map ? *map : vl::nrbf::Dictionary{};
  // Room for the entries AppendEntry will move in, so its push_back does not reallocate during a
  // save.
  if (map) map->entries.reserve(map->entries.size() + prepared_.entries.size());
  for (const auto& entry : prepared_.entries) trial.entries.push_back(entry);
  if (encoder_.Encode(vl::nrbf::Value(std::move(trial)), SnapshotSchema(), encoded_).ok()) {
    // With 2,000 bytes encoded and lists that can take 3,000, each buffer gets room for 5,000.
    const std::size_t bytes = encoded_.size() + listBytes;
    encoder_.Reserve(SnapshotSchema(), bytes);
    encoded_.reserve(bytes);
    lastWritten_.reserve(bytes);
    if (writer_) writer_->Reserve(bytes);
  }
}

const std::filesystem::path& SavingSystem::Path() {
  if (!savePath_.empty() || refusedPath_) return savePath_;
  std::filesystem::path path = SavePath();
  // The names are checked as the data is read; a symbolic link on the way can still lead elsewhere.
  const std::filesystem::path root = Config().Root();
  if (!path.empty() && !vl::StaysInside(root, path)) {
    vl::LogError("snapshot: " + path.string() + " leads outside " + root.string() +
                 " (a symbolic link?); no snapshot is written this run");
    refusedPath_ = true;
    return savePath_;
  }
  savePath_ = std::move(path);
  return savePath_;
}

void SavingSystem::CheckValues(ConfigCheck& check) {
  if (const std::string why = vl::UnsafeRelativeName(_fileName, false); !why.empty())
    check.Refuse("_fileName",
                 "\"" + _fileName + "\" " + why + ": the snapshot's name must be a plain file name");
}

// Refills the entity's map in place when it has one, which also lets a saver with a pending
// restore keep its entry. An entity new to the map takes its prepared entry and captures over the
// state stored there at preparation; without one, AppendEntry yields an empty value and a fresh
// map is made.
void SavingSystem::Capture(SaveableEntity& entity) {
  vl::nrbf::Dictionary& map = Map();
  vl::nrbf::Value* entry = map.Find(entity._id);
  if (vl::nrbf::Dictionary* previous = entry ? entry->As<vl::nrbf::Dictionary>() : nullptr) {
    entity.CaptureState(*previous, true);
    return;
  }
  if (entry) {
    *entry = vl::nrbf::Value(entity.CaptureState());  // it was no map: a damaged entry, replaced
    return;
  }
  vl::nrbf::Value& added = AppendEntry(map, prepared_, entity._id);
  if (vl::nrbf::Dictionary* made = added.As<vl::nrbf::Dictionary>())
    entity.CaptureState(*made, false);
  else
    added = vl::nrbf::Value(entity.CaptureState());
}

void SavingSystem::SetBuildIndex(std::int32_t index) {
  vl::nrbf::Dictionary& map = Map();
  vl::nrbf::Value* entry = map.Find(kBuildIndexKey);
  if (!entry) entry = &AppendEntry(map, prepared_, kBuildIndexKey);
  *entry = vl::nrbf::Value(index);
}

bool SavingSystem::EnsureWriter(bool logFailure) {
  const std::filesystem::path& path = Path();
  if (writer_ && writer_->target() == path) return true;
  const vl::FileStatus folder = vl::EnsureFolder(path.parent_path());
  if (!folder.ok()) {
    if (logFailure) vl::LogError("snapshot: " + folder.error);
    return false;
  }
  writer_ = std::make_unique<vl::BackgroundFileWriter>(path);
  writesSeen_ = 0;
  return true;
}

void SavingSystem::EnsureBaseline() {
  if (baseline_) return;
  const std::filesystem::path& path = Path();
  FileRead read = ReadFile(path);
  if (read.map) {
    baseline_ = vl::nrbf::Value(std::move(*read.map));
    return;
  }
  baseline_ = vl::nrbf::Value(vl::nrbf::Dictionary{});
  if (read.missing) return;
  // Damaged: keep it for a person to look at instead of overwriting it, each under its own name.
  const std::filesystem::path aside = vl::DamagedCopyName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (!ec) vl::PruneDamagedCopies(path);
  vl::LogWarning("snapshot: " + read.error + "; kept as " + aside.string() +
                 (ec ? " failed: " + ec.message() : ""));
}

bool SavingSystem::Write(bool logTutorial) {
  if (!TutorialCompleted()) {
    if (logTutorial) vl::Log("tutorial not complete");
    return false;
  }
  if (clearedUntilBuilt_ || Path().empty()) return false;
  // A run that could not load the player's progress (the store kept in memory: a full disk, a read-only
  // folder) must not replace the snapshot that goes with that progress.
  if (!ProgressReachesDisk()) return false;
  const auto started = std::chrono::steady_clock::now();
  EnsureBaseline();
  entities_.clear();
  scene().FindObjectsOfType(entities_, false);
  for (SaveableEntity* entity : entities_) Capture(*entity);
  SetBuildIndex(std::int32_t{scene().buildIndex()});
  const vl::nrbf::EncodeStatus status = encoder_.Encode(*baseline_, SnapshotSchema(), encoded_);
  if (!status.ok()) {
    vl::LogError("snapshot: cannot encode: " + status.error);
    return false;
  }
  if (encoded_ == lastWritten_) return false;  // nothing changed since the last write
  if (!EnsureWriter(true)) return false;
  stats_.maxSaveMs =
      std::max(stats_.maxSaveMs,
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  lastWritten_ = encoded_;
  stats_.bytes = static_cast<std::int64_t>(encoded_.size());
  const vl::nrbf::Dictionary& map = Map();
  stats_.entities = static_cast<int>(map.entries.size()) - (map.Find(kBuildIndexKey) ? 1 : 0);
  ++stats_.saves;
  writer_->Submit(encoded_);
  return true;
}

void SavingSystem::Save() { Write(true); }

void SavingSystem::SaveAndFlush() {
  Write(false);
  if (writer_) writer_->Flush();
  Update();  // report what failed
}

void SavingSystem::Update() {
  if (writer_) {
    // A disk that stays full fails every save the same way: said once, then again only when the cause
    // changes or a save gets through.
    const std::vector<std::string> errors = writer_->TakeErrors();
    for (const std::string& error : errors) {
      ++stats_.writeFailures;
      lastWritten_.clear();  // the next save tries again
      if (error != writeError_) vl::LogError("snapshot: the save failed, play goes on: " + error);
      writeError_ = error;
    }
    const int done = writer_->writesDone();
    if (errors.empty() && done != writesSeen_ && !writeError_.empty()) {
      vl::Log("snapshot: " + Path().string() + " saved again");
      writeError_.clear();
    }
    writesSeen_ = done;
  }
  if (autoSaveInterval <= 0.0f || !GetIsReadyToUpdate()) return;
  sinceCheck_ += engine().time().unscaledDeltaTime;
  if (sinceCheck_ < autoSaveInterval) return;
  sinceCheck_ = 0.0;
  Write(false);
}

void SavingSystem::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) Save();
}

void SavingSystem::OnApplicationPause(bool paused) {
  if (paused) Save();
}

VL_REGISTER(SavingSystem) {
  vl::ComponentClass<SavingSystem>("SavingSystem")
      .Base<AsyncMono>()
      .Field("_fileName", &SavingSystem::_fileName)
      .Field("autoSaveInterval", &SavingSystem::autoSaveInterval);
}

}  // namespace game
