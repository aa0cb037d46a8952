#pragma once
// The preferences store: the player's persistent map from string keys to values of three kinds (int, float,
// string), kept in one SQLite file ("preferences.db" in the data folder).
//
// Every value lives in memory from the moment the store opens: gets never touch the file, sets change memory
// and mark the key pending. Pending changes reach the file in one transaction at Save() and, through Tick(),
// once the auto-save interval has passed; the application saves at focus loss, pause and quit. A crash
// therefore loses at most the changes of the last interval and never leaves a half-written store.
// A store belongs to the main thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vl {

enum class PreferenceKind : std::uint8_t { Int, Float, String };

std::string_view PreferenceKindName(PreferenceKind kind);  // "int", "float" or "string"

// One stored value; its alternative is its kind, in the order of PreferenceKind.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

inline PreferenceKind KindOf(const PreferenceValue& value) {
  return static_cast<PreferenceKind>(value.index());
}

struct PreferenceEntry {
  std::string key;
  PreferenceValue value;
};

struct PreferencesOpenResult;

class PreferencesStore {
 public:
  static constexpr std::string_view kFileName = "preferences.db";  // inside the data folder
  static constexpr double kDefaultAutoSaveInterval = 1.0;          // seconds of unscaled time

  enum class OpenMode {
    ReadWrite,  // the game's own store: a missing file is created, a damaged one is moved aside
    ReadOnly,   // tools: nothing on disk is created, changed or moved; sets and saves are programming errors
  };

  // What a zero-length file is: a store about to be made (SQLite makes one so), or what is left of a store
  // that lost its content (a full disk, a crash of the file system) when the folder holds other saves.
  enum class EmptyFile { IsNew, IsDamaged };

  // Opens the store kept in file (usually DataFolder::File(kFileName)). See PreferencesOpenResult for the
  // outcomes; in ReadWrite mode every error is also logged, in ReadOnly mode reporting is left to the caller.
  static PreferencesOpenResult Open(const std::filesystem::path& file, OpenMode mode = OpenMode::ReadWrite,
                                    EmptyFile emptyFile = EmptyFile::IsNew);

  // A store with no file behind it, for tests and as the fallback when the file cannot be opened at all. It
  // behaves like a file store in every respect (pending changes, Save, Tick) except that nothing outlives it.
  static std::unique_ptr<PreferencesStore> OpenInMemory();

  ~PreferencesStore();  // a writable store commits what is still pending (as Save)
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // Getters return def when the key is absent and also when it holds a value of another kind.
  // They never allocate nor touch the file.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  // As GetString without the copy; the view lives until this key is next set or deleted, or the store closes.
  std::string_view GetStringView(std::string_view key, std::string_view def = {}) const;

  bool HasKey(std::string_view key) const;
  std::optional<PreferenceKind> KindOfKey(std::string_view key) const;  // empty when absent

  // Setters create the key or overwrite it, changing its kind if it held another one.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);  // NaN and infinities are kept as they are
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);  // no-op for an absent key
  void DeleteAll();

  // Commits every pending change now, in one transaction, and makes it durable (fsync). Returns false when
  // the commit failed: the failure is logged once (naming the file) until a commit succeeds again, and the
  // changes stay pending for the next try. Costs one fsync when something is pending, nothing otherwise.
  bool Save();

  // Called every frame with the unscaled frame time in seconds: commits once changes have been pending for
  // the auto-save interval. These commits survive a crash of the game but skip the fsync (they become durable
  // at the next Save or checkpoint), so a frame never waits for the disk. A failed commit is retried one
  // interval later.
  void Tick(double unscaledSeconds);

  // Asks for what is pending to be committed at the next Tick (the end of this frame), whatever the
  // interval: for the changes a crash must not take back (coins paid, a purchase, a new level). Costs one
  // commit without fsync, as the auto-save's.
  void CommitSoon() { commitSoon_ = true; }

  // Makes room again, as opening did, for keys first written later on: for a frame that may allocate (a level
  // being built), so a long session that has used up that room (128 keys) still writes new keys without.
  void TopUpSpareKeys();

  void SetAutoSaveInterval(double seconds);  // default kDefaultAutoSaveInterval; 0 commits at every Tick
  double autoSaveInterval() const { return autoSaveInterval_; }

  // Changes not yet committed: keys set or deleted since the last commit, plus one for a pending DeleteAll.
  std::size_t pendingChanges() const { return dirty_.size() + (deleteAllPending_ ? 1 : 0); }

  // A read-only store (or an in-memory one standing in for a store that cannot be opened) that the game
  // plays with: sets and deletes change memory as usual, but nothing is ever committed; Save returns false
  // and the changes stay pending. For a data folder the game may read but not write.
  void KeepChangesInMemory();
  bool keepsChangesInMemory() const { return memoryOnly_; }
  // The last commit failed (disk full, a read-only file, a lock): the changes are pending for the next try.
  bool commitFailing() const { return commitFailing_; }
  // Changes are being lost or held back from the file: a failing commit, or a store kept in memory.
  bool savingFails() const { return commitFailing_ || memoryOnly_; }

  std::size_t size() const { return liveCount_; }  // number of keys
  std::vector<PreferenceEntry> Entries() const;    // every key with its value, sorted by key (bytewise)
  const std::filesystem::path& file() const { return file_; }  // empty for an in-memory store
  // Where the damaged file this store replaced was kept (Recovered), else empty: the game tells the player.
  const std::filesystem::path& recoveredFrom() const { return recoveredFrom_; }
  bool readOnly() const { return readOnly_; }

 private:
  struct Slot {
    PreferenceValue value;
    bool live = false;   // false: deleted, waiting for the commit that removes it from the file
    bool dirty = false;  // listed in dirty_
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  PreferencesStore(sqlite3* db, std::filesystem::path file, bool readOnly);

  const Slot* FindLive(std::string_view key) const;
  Slot& SlotForWrite(std::string_view key);
  void MarkDirty(Map::value_type& entry);
  void KeepSpareKeys();
  bool Commit(bool durable);
  bool RunCommit(bool durable, std::string* error);
  bool PrepareStatements(std::string* error);
  std::string Label() const;  // the file for messages, or "in-memory preferences"

  friend struct PreferencesOpener;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::filesystem::path file_;
  std::filesystem::path recoveredFrom_;
  bool readOnly_ = false;

  Map values_;
  std::size_t liveCount_ = 0;
  // Keys of changed slots. Map nodes never move, so these pointers stay valid until the slot is erased, which
  // only a commit or DeleteAll does; the vector keeps its capacity, so marking a key dirty does not allocate
  // once warm.
  std::vector<Map::value_type*> dirty_;
  std::vector<Map::node_type> spareKeys_;  // nodes for keys first written in play (see KeepSpareKeys)
  bool deleteAllPending_ = false;
  bool unsyncedCommits_ = false;  // committed by Tick without fsync since the last durable save
  bool commitFailing_ = false;    // the last commit failed and was logged: log again only after a success
  bool memoryOnly_ = false;       // KeepChangesInMemory: changes are never committed
  bool commitSoon_ = false;       // CommitSoon: the next Tick commits

  double autoSaveInterval_ = kDefaultAutoSaveInterval;
  double pendingFor_ = 0.0;  // unscaled seconds since changes became pending (or since the last failed try)
};

enum class PreferencesOpenStatus {
  Opened,     // an existing store was read
  Created,    // there was no file (or an empty one): a fresh store was made
  Recovered,  // the file was damaged: it was moved aside to damagedCopy and a fresh, empty store was made
  Missing,    // ReadOnly only: there is no file
  Damaged,    // ReadOnly only: the file is damaged; it was left where it is
  Failed,     // the file could not be opened, created or moved aside (permissions, disk, lock); nothing was
              // moved
};

struct PreferencesOpenResult {
  std::unique_ptr<PreferencesStore> store;  // set for Opened, Created and Recovered
  PreferencesOpenStatus status = PreferencesOpenStatus::Failed;
  std::string error;  // why, for Recovered, Missing, Damaged and Failed; names the file
  std::filesystem::path
      damagedCopy;  // Recovered: where the damaged file now lies ("<file>.damaged-<UTC time>")

  bool ok() const { return store != nullptr; }
};

}  // namespace vl
