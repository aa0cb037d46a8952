#include "engine/storage/preferences_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/damaged_copy.h"

// File layout (schema version 1, kept in PRAGMA user_version):
//   CREATE TABLE preferences(key TEXT PRIMARY KEY, kind TEXT, value) WITHOUT ROWID
// kind is 'int', 'float' or 'string'; value is an INTEGER, a REAL or a TEXT to match. SQLite stores a NaN
// REAL as NULL, so a float row with a NULL value reads back as NaN.
//
// Journal: WAL. A commit appends to the -wal file and is atomic on its own, so a crash at any moment leaves
// the last committed state; readers (the vellmora-save tool) never block the game's commits. Auto-save
// commits run with synchronous=NORMAL: no fsync, safe against a crash of the game, and after a power loss the
// store may step back to an earlier commit but is never corrupt. Save() switches to synchronous=FULL for its
// commit, so the saves the game asks for (focus loss, pause, quit, after a purchase) are on the disk when it
// returns. The choice keeps the disk wait off the per-frame path and pays one fsync only where durability is
// asked for.

namespace vl {
namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE preferences("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

bool IsDamage(int extendedCode) {
  const int primary = extendedCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What went wrong in a step of opening, with enough to tell damage from a failure of the surroundings.
struct Problem {
  bool damaged = false;
  std::string text;
};

Problem SqlProblem(sqlite3* db, std::string_view doing) {
  const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
  return {IsDamage(code), fmt::format("{}: {}", doing, db ? sqlite3_errmsg(db) : "out of memory")};
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool prepared() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string_view();
}

// Reads a single-value query (a PRAGMA); false and a problem when it cannot run.
bool QueryInt(sqlite3* db, const char* sql, long long* out, Problem* problem) {
  Statement stmt(db, sql);
  if (!stmt.prepared() || sqlite3_step(stmt.get()) != SQLITE_ROW) {
    *problem = SqlProblem(db, sql);
    return false;
  }
  *out = sqlite3_column_int64(stmt.get(), 0);
  return true;
}

// Every byte outside the unreserved set is escaped, so any path survives inside a file: URI.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain)
      uri += static_cast<char>(c);
    else
      uri += fmt::format("%{:02X}", c);
  }
  uri += '?';
  uri += query;
  return uri;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

}  // namespace

std::string_view PreferenceKindName(PreferenceKind kind) {
  switch (kind) {
    case PreferenceKind::Int:
      return "int";
    case PreferenceKind::Float:
      return "float";
    case PreferenceKind::String:
      return "string";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------------------------

struct PreferencesOpener {
  enum class Outcome { Loaded, Fresh, Damaged, Failed };

  // Opens the SQLite handle; the caller closes it whatever the result.
  // exclusive (read-only only): keep the WAL index in memory instead of the -shm file, for a disk too full
  // to hold that file; only where no other connection can be writing (the folder is ours or nobody's).
  static bool Connect(const std::filesystem::path& file, bool readOnly, bool exclusive, sqlite3** db,
                      Problem* problem) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = file.string();
    if (readOnly) {
      flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      // A read-only connection to a WAL store creates the -wal and -shm files when they are missing. Missing
      // means no game has it open and everything is in the main file, so read it as immutable: no sidecar, no
      // lock, no trace. When they exist (the game runs, or crashed with commits still in the WAL), read
      // through them.
      std::error_code ec;
      const bool walPresent = std::filesystem::exists(WithSuffix(file, "-wal"), ec);
      name = FileUri(file, walPresent ? "mode=ro" : "immutable=1");
    }
    const int rc = sqlite3_open_v2(name.c_str(), db, flags, nullptr);
    if (rc != SQLITE_OK) {
      *problem = SqlProblem(*db, "cannot open");
      return false;
    }
    sqlite3_extended_result_codes(*db, 1);
    if (exclusive && !Exec(*db, "PRAGMA locking_mode = EXCLUSIVE")) {
      *problem = SqlProblem(*db, "cannot read without the shared index");
      return false;
    }
    return true;
  }

  // Checks the file and loads every row into store. Fresh means an empty database that needs the schema.
  static Outcome Load(PreferencesStore& store, Problem* problem) {
    sqlite3* db = store.db_;
    {
      // A row breaking the table's CHECK (a kind this game does not know) is not damage: the row loader
      // skips it alone. Anything else the check finds is. The first hundred findings are enough to tell.
      Statement check(db, "PRAGMA quick_check(100)");
      int rc = SQLITE_ERROR;
      while (check.prepared() && (rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const std::string_view verdict = ColumnText(check.get(), 0);
        if (verdict == "ok" || verdict.starts_with("CHECK constraint failed in preferences")) continue;
        *problem = {true, fmt::format("failed its integrity check ({})", verdict)};
        return Outcome::Damaged;
      }
      if (rc != SQLITE_DONE) {
        *problem = SqlProblem(db, "cannot check the file");
        return FailureOf(*problem);
      }
    }
    long long version = 0, objects = 0;
    if (!QueryInt(db, "PRAGMA user_version", &version, problem) ||
        !QueryInt(db, "SELECT count(*) FROM sqlite_schema", &objects, problem))
      return FailureOf(*problem);
    if (version == 0 && objects == 0)
      return SetJournal(store, problem) ? Outcome::Fresh : FailureOf(*problem);
    if (version != kSchemaVersion) {
      *problem = {true, fmt::format("not a preferences store (schema version {}, expected {})", version,
                                    kSchemaVersion)};
      return Outcome::Damaged;
    }
    {
      Statement columns(db, "SELECT name FROM pragma_table_info('preferences') ORDER BY cid");
      std::string found;
      int rc = SQLITE_ERROR;
      while (columns.prepared() && (rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        if (!found.empty()) found += ',';
        found += ColumnText(columns.get(), 0);
      }
      if (rc != SQLITE_DONE) {
        *problem = SqlProblem(db, "cannot read the schema");
        return FailureOf(*problem);
      }
      if (found != "key,kind,value") {
        *problem = {true, fmt::format("not a preferences store (table preferences has columns [{}])", found)};
        return Outcome::Damaged;
      }
    }
    if (!SetJournal(store, problem)) return FailureOf(*problem);
    return LoadRows(store, problem);
  }

  static Outcome FailureOf(const Problem& problem) {
    return problem.damaged ? Outcome::Damaged : Outcome::Failed;
  }

  // Only once the file is known to be ours (or empty): switching to WAL rewrites the header of a file in
  // another journal mode, and a damaged file must be kept aside exactly as it was found.
  static bool SetJournal(PreferencesStore& store, Problem* problem) {
    if (store.readOnly_) return true;
    if (Exec(store.db_, "PRAGMA journal_mode = WAL") && Exec(store.db_, "PRAGMA synchronous = NORMAL"))
      return true;
    *problem = SqlProblem(store.db_, "cannot set the journal");
    return false;
  }

  static Outcome LoadRows(PreferencesStore& store, Problem* problem) {
    Statement rows(store.db_, "SELECT key, kind, value FROM preferences");
    int rc = SQLITE_ERROR;
    while (rows.prepared() && (rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      sqlite3_stmt* row = rows.get();
      const std::string_view key = ColumnText(row, 0);
      const std::string_view kind = ColumnText(row, 1);
      const int type = sqlite3_column_type(row, 2);
      std::optional<PreferenceValue> value;
      if (kind == "int" && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
          value = static_cast<std::int32_t>(v);
      } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        value = static_cast<float>(sqlite3_column_double(row, 2));
      } else if (kind == "float" && type == SQLITE_NULL) {
        value = std::numeric_limits<float>::quiet_NaN();
      } else if (kind == "string" && type == SQLITE_TEXT) {
        value = std::string(ColumnText(row, 2));
      }
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT || !value) {
        // One bad row (an edit by hand, a newer game's kind) costs only that key; it stays in the file
        // untouched unless the game sets or deletes the same key. Every other key is kept.
        LogWarning(fmt::format(
            "{}: key \"{}\": kind '{}' with a value of SQLite type {} is not a preference; skipped",
            store.Label(), key, kind, type));
        continue;
      }
      auto [it, inserted] = store.values_.try_emplace(std::string(key));
      it->second.value = std::move(*value);
      it->second.live = true;
      store.liveCount_ += inserted ? 1 : 0;
    }
    if (rc != SQLITE_DONE) {
      *problem = SqlProblem(store.db_, "cannot read the preferences");
      return FailureOf(*problem);
    }
    return Outcome::Loaded;
  }

  static bool CreateSchema(PreferencesStore& store, Problem* problem) {
    if (Exec(store.db_, "BEGIN IMMEDIATE") && Exec(store.db_, kCreateSchema) && Exec(store.db_, "COMMIT"))
      return true;
    *problem = SqlProblem(store.db_, "cannot create the preferences table");
    Exec(store.db_, "ROLLBACK");
    return false;
  }

  // Moves the damaged file and its journals to "<file>.damaged-<UTC time>[-n]", keeping each journal beside
  // its file under SQLite's own naming so the copy can still be opened whole. A journal left behind would be
  // replayed into the fresh store, so any rename failure stops the recovery.
  static bool MoveAside(const std::filesystem::path& file, std::filesystem::path* copy, std::string* error) {
    std::error_code ec;
    *copy = DamagedCopyName(file);
    std::filesystem::rename(file, *copy, ec);
    if (ec) {
      *error = fmt::format("cannot move it aside to {}: {}", copy->string(), ec.message());
      return false;
    }
    for (std::string_view suffix : kJournalSuffixes) {
      const std::filesystem::path sidecar = WithSuffix(file, suffix);
      if (!std::filesystem::exists(sidecar, ec)) continue;
      std::filesystem::rename(sidecar, WithSuffix(*copy, suffix), ec);
      if (ec) {
        *error = fmt::format("cannot move {} aside: {}", sidecar.string(), ec.message());
        return false;
      }
    }
    PruneDamagedCopies(file);
    return true;
  }

  // One attempt to open file as a store: the store on success, else the outcome and the problem.
  static std::unique_ptr<PreferencesStore> TryOpen(const std::filesystem::path& file, bool readOnly,
                                                   Outcome* outcome, Problem* problem,
                                                   bool exclusive = false) {
    sqlite3* db = nullptr;
    if (!Connect(file, readOnly, exclusive, &db, problem)) {
      sqlite3_close(db);
      *outcome = Outcome::Failed;
      return nullptr;
    }
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(db, file, readOnly));
    *outcome = Load(*store, problem);
    if (*outcome == Outcome::Fresh && !readOnly && !CreateSchema(*store, problem)) *outcome = Outcome::Failed;
    if (*outcome == Outcome::Damaged || *outcome == Outcome::Failed) return nullptr;
    if (!readOnly)
      sqlite3_busy_timeout(db, 0);  // a commit that meets a lock fails at once and is retried later
    std::string error;
    if (!store->PrepareStatements(&error)) {
      *problem = {false, error};
      *outcome = Outcome::Failed;
      return nullptr;
    }
    if (!readOnly) store->KeepSpareKeys();
    return store;
  }
};

PreferencesOpenResult PreferencesStore::Open(const std::filesystem::path& file, OpenMode mode,
                                             EmptyFile emptyFile) {
  using Outcome = PreferencesOpener::Outcome;
  const bool readOnly = mode == OpenMode::ReadOnly;
  PreferencesOpenResult result;
  std::error_code ec;
  const bool existed = std::filesystem::exists(file, ec);
  if (readOnly && !existed) {
    result.status = PreferencesOpenStatus::Missing;
    result.error =
        ec ? fmt::format("cannot look for the preferences store {}: {}", file.string(), ec.message())
           : fmt::format("no preferences store at {}", file.string());
    return result;
  }

  Outcome outcome = Outcome::Failed;
  Problem problem;
  const bool emptyIsDamage =
      existed && emptyFile == EmptyFile::IsDamaged && std::filesystem::file_size(file, ec) == 0 && !ec;
  if (emptyIsDamage) {
    outcome = Outcome::Damaged;
    problem = {true, "the file is empty while the folder holds other saves"};
  } else {
    // A failed open for writing (a full disk) may leave a -wal and -shm of its own making, which would send
    // every later reader through them and fail it too: what was not there before goes again.
    bool sidecarBefore[std::size(kJournalSuffixes)] = {};
    for (std::size_t i = 0; i < std::size(kJournalSuffixes); ++i)
      sidecarBefore[i] = std::filesystem::exists(WithSuffix(file, kJournalSuffixes[i]), ec);
    result.store = PreferencesOpener::TryOpen(file, readOnly, &outcome, &problem);
    if (!result.store && !readOnly && outcome == Outcome::Failed) {
      for (std::size_t i = 0; i < std::size(kJournalSuffixes); ++i)
        if (!sidecarBefore[i]) std::filesystem::remove(WithSuffix(file, kJournalSuffixes[i]), ec);
    }
    if (!result.store && readOnly && outcome == Outcome::Failed && sidecarBefore[0]) {
      Problem again;
      result.store = PreferencesOpener::TryOpen(file, true, &outcome, &again, true);
    }
  }
  if (result.store) {
    const bool made = !readOnly && (outcome == Outcome::Fresh || !existed);
    result.status = made ? PreferencesOpenStatus::Created : PreferencesOpenStatus::Opened;
    return result;
  }
  if (outcome == Outcome::Failed || readOnly) {
    result.status =
        outcome == Outcome::Damaged ? PreferencesOpenStatus::Damaged : PreferencesOpenStatus::Failed;
    result.error = outcome == Outcome::Damaged
                       ? fmt::format("damaged preferences store {}: {}", file.string(), problem.text)
                       : fmt::format("cannot open the preferences store {}: {}", file.string(), problem.text);
    if (!readOnly) LogError(result.error);
    return result;
  }

  // Damaged: keep the player's file aside, never delete it, and go on with a fresh store.
  std::string moveError;
  if (!PreferencesOpener::MoveAside(file, &result.damagedCopy, &moveError)) {
    result.status = PreferencesOpenStatus::Failed;
    result.error =
        fmt::format("damaged preferences store {}: {}; {}", file.string(), problem.text, moveError);
    result.damagedCopy.clear();
    LogError(result.error);
    return result;
  }
  result.error = fmt::format("damaged preferences store {}: {}; kept as {}, starting with empty preferences",
                             file.string(), problem.text, result.damagedCopy.string());
  LogError(result.error);
  result.store = PreferencesOpener::TryOpen(file, false, &outcome, &problem);
  if (!result.store) {
    result.status = PreferencesOpenStatus::Failed;
    result.error = fmt::format("cannot create a fresh preferences store {}: {}", file.string(), problem.text);
    LogError(result.error);
    return result;
  }
  result.status = PreferencesOpenStatus::Recovered;
  result.store->recoveredFrom_ = result.damagedCopy;
  return result;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
  using Outcome = PreferencesOpener::Outcome;
  Outcome outcome = Outcome::Failed;
  Problem problem;
  auto store = PreferencesOpener::TryOpen(":memory:", false, &outcome, &problem);
  assert(store && "an in-memory SQLite database always opens");
  if (store) store->file_.clear();
  return store;
}

PreferencesStore::PreferencesStore(sqlite3* db, std::filesystem::path file, bool readOnly)
    : db_(db), file_(std::move(file)), readOnly_(readOnly) {}

PreferencesStore::~PreferencesStore() {
  if (!readOnly_ && !memoryOnly_ && pendingChanges() > 0) Commit(true);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  sqlite3_close(db_);  // the last connection checkpoints the WAL into the main file and removes it
}

bool PreferencesStore::PrepareStatements(std::string* error) {
  if (readOnly_) return true;
  if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO preferences(key, kind, value) VALUES (?1, ?2, ?3)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db_, "DELETE FROM preferences WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &remove_, nullptr) == SQLITE_OK)
    return true;
  *error = fmt::format("cannot prepare the statements: {}", sqlite3_errmsg(db_));
  return false;
}

std::string PreferencesStore::Label() const {
  return file_.empty() ? "in-memory preferences" : file_.string();
}

// ---------------------------------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------------------------------

const PreferencesStore::Slot* PreferencesStore::FindLive(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.live ? &it->second : nullptr;
}

std::int32_t PreferencesStore::GetInt(std::string_view key, std::int32_t def) const {
  const Slot* slot = FindLive(key);
  const auto* v = slot ? std::get_if<std::int32_t>(&slot->value) : nullptr;
  return v ? *v : def;
}

float PreferencesStore::GetFloat(std::string_view key, float def) const {
  const Slot* slot = FindLive(key);
  const auto* v = slot ? std::get_if<float>(&slot->value) : nullptr;
  return v ? *v : def;
}

std::string_view PreferencesStore::GetStringView(std::string_view key, std::string_view def) const {
  const Slot* slot = FindLive(key);
  const auto* v = slot ? std::get_if<std::string>(&slot->value) : nullptr;
  return v ? std::string_view(*v) : def;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view def) const {
  return std::string(GetStringView(key, def));
}

bool PreferencesStore::HasKey(std::string_view key) const { return FindLive(key) != nullptr; }

std::optional<PreferenceKind> PreferencesStore::KindOfKey(std::string_view key) const {
  const Slot* slot = FindLive(key);
  return slot ? std::optional(KindOf(slot->value)) : std::nullopt;
}

// Keys first written in play (a first sale, a first win) take a node made here, at open, so that writing
// them allocates nothing; the buckets have room for them too, the pending list for every key, and a spare
// node's text for a value as long as a key (a saved time, a key name in the save index).
void PreferencesStore::KeepSpareKeys() {
  constexpr size_t kSpareKeys = 128;  // a fresh game writes about 100 new keys on its first level
  constexpr size_t kSpareKeyLength = 64;
  values_.reserve(values_.size() + kSpareKeys);
  dirty_.reserve(values_.size() + kSpareKeys);
  while (spareKeys_.size() < kSpareKeys) {
    std::string placeholder(kSpareKeyLength, '\0');  // no preference key holds NUL bytes
    placeholder[0] = static_cast<char>(1 + spareKeys_.size() % 255);
    placeholder[1] = static_cast<char>(1 + spareKeys_.size() / 255);
    auto [it, inserted] = values_.try_emplace(std::move(placeholder));
    if (!inserted) break;
    std::get<std::string>(it->second.value = std::string()).reserve(kSpareKeyLength);
    spareKeys_.push_back(values_.extract(it));
  }
}

void PreferencesStore::TopUpSpareKeys() {
  if (!readOnly_ || memoryOnly_) KeepSpareKeys();
}

void PreferencesStore::KeepChangesInMemory() { memoryOnly_ = true; }

PreferencesStore::Slot& PreferencesStore::SlotForWrite(std::string_view key) {
  assert((!readOnly_ || memoryOnly_) && "a read-only preferences store cannot be changed");
  auto it = values_.find(key);
  if (it == values_.end() && !spareKeys_.empty() && key.size() <= spareKeys_.back().key().capacity()) {
    Map::node_type node = std::move(spareKeys_.back());
    spareKeys_.pop_back();
    node.key().assign(key);
    node.mapped().live = false;  // the value stays: every write sets it, and its text keeps its room
    node.mapped().dirty = false;
    it = values_.insert(std::move(node)).position;
  }
  if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
  if (!it->second.live) {
    it->second.live = true;
    ++liveCount_;
  }
  MarkDirty(*it);
  return it->second;
}

void PreferencesStore::MarkDirty(Map::value_type& entry) {
  if (entry.second.dirty) return;
  entry.second.dirty = true;
  dirty_.push_back(&entry);
}

void PreferencesStore::SetInt(std::string_view key, std::int32_t value) { SlotForWrite(key).value = value; }

void PreferencesStore::SetFloat(std::string_view key, float value) { SlotForWrite(key).value = value; }

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
  Slot& slot = SlotForWrite(key);
  if (auto* s = std::get_if<std::string>(&slot.value))
    s->assign(value);  // reuses the capacity of the old text
  else
    slot.value.emplace<std::string>(value);
}

void PreferencesStore::DeleteKey(std::string_view key) {
  assert((!readOnly_ || memoryOnly_) && "a read-only preferences store cannot be changed");
  const auto it = values_.find(key);
  if (it == values_.end() || !it->second.live) return;
  it->second.live = false;
  it->second.value = std::int32_t{0};
  --liveCount_;
  MarkDirty(*it);
}

void PreferencesStore::DeleteAll() {
  assert((!readOnly_ || memoryOnly_) && "a read-only preferences store cannot be changed");
  dirty_.clear();
  values_.clear();
  liveCount_ = 0;
  deleteAllPending_ = true;
}

std::vector<PreferenceEntry> PreferencesStore::Entries() const {
  std::vector<PreferenceEntry> entries;
  entries.reserve(liveCount_);
  for (const auto& [key, slot] : values_)
    if (slot.live) entries.push_back({key, slot.value});
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return entries;
}

// ---------------------------------------------------------------------------------------------------------------------
// Committing
// ---------------------------------------------------------------------------------------------------------------------

bool PreferencesStore::Save() {
  assert((!readOnly_ || memoryOnly_) && "a read-only preferences store cannot be saved");
  pendingFor_ = 0.0;
  if (memoryOnly_) return pendingChanges() == 0;
  if (pendingChanges() > 0) return Commit(true);
  if (unsyncedCommits_) {
    // Nothing new to write, but auto-saves since the last Save have not reached the disk: a checkpoint syncs
    // the WAL and copies it into the main file.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
      unsyncedCommits_ = false;
  }
  return true;
}

void PreferencesStore::Tick(double unscaledSeconds) {
  assert(unscaledSeconds >= 0.0);
  if (memoryOnly_) return;
  if (pendingChanges() == 0) {
    pendingFor_ = 0.0;
    commitSoon_ = false;
    return;
  }
  pendingFor_ += std::max(0.0, unscaledSeconds);
  // The tolerance absorbs the rounding of summed frame times (50 x 0.02 s adds up to just under 1 s).
  if (pendingFor_ + 1e-9 < autoSaveInterval_ && !commitSoon_) return;
  pendingFor_ = 0.0;
  commitSoon_ = false;
  Commit(false);
}

void PreferencesStore::SetAutoSaveInterval(double seconds) {
  assert(seconds >= 0.0);
  autoSaveInterval_ = std::max(0.0, seconds);
}

bool PreferencesStore::Commit(bool durable) {
  std::string error;
  if (RunCommit(durable, &error)) {
    for (Map::value_type* entry : dirty_) {
      entry->second.dirty = false;
      if (!entry->second.live) values_.erase(values_.find(entry->first));
    }
    dirty_.clear();
    deleteAllPending_ = false;
    unsyncedCommits_ = !durable;
    if (commitFailing_) Log(fmt::format("{}: preferences saved again", Label()));
    commitFailing_ = false;
    return true;
  }
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  if (durable) Exec(db_, "PRAGMA synchronous = NORMAL");
  if (!commitFailing_) {
    LogError(fmt::format("cannot save preferences to {}: {}; {} changes kept for the next try", Label(),
                         error, pendingChanges()));
    commitFailing_ = true;
  }
  return false;
}

bool PreferencesStore::RunCommit(bool durable, std::string* error) {
  const auto fail = [&](std::string_view doing) {
    *error = fmt::format("{}: {}", doing, sqlite3_errmsg(db_));
    return false;
  };
  if (durable && !Exec(db_, "PRAGMA synchronous = FULL")) return fail("cannot ask for a durable commit");
  if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("cannot begin");
  if (deleteAllPending_ && !Exec(db_, "DELETE FROM preferences")) return fail("cannot delete all keys");
  for (const Map::value_type* entry : dirty_) {
    const std::string& key = entry->first;
    const Slot& slot = entry->second;
    sqlite3_stmt* stmt = slot.live ? upsert_ : remove_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (slot.live) {
      const std::string_view kind = PreferenceKindName(KindOf(slot.value));
      sqlite3_bind_text(stmt, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
      if (const auto* i = std::get_if<std::int32_t>(&slot.value)) {
        sqlite3_bind_int(stmt, 3, *i);
      } else if (const auto* f = std::get_if<float>(&slot.value)) {
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));  // NaN becomes NULL, read back as NaN
      } else {
        const auto& s = std::get<std::string>(slot.value);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) return fail(fmt::format("cannot write key \"{}\"", key));
  }
  if (!Exec(db_, "COMMIT")) return fail("cannot commit");
  // Committed: should this fail, the only cost is that later auto-saves also fsync.
  if (durable) Exec(db_, "PRAGMA synchronous = NORMAL");
  return true;
}

}  // namespace vl
