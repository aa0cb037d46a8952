/*
 * Exercises a preferences store through its public calls and checks the results from outside it,
 * by raw SQLite connections, file bytes and directory listings. Most tests write through one store
 * and then look through a second connection or a reopened store, so that what they see comes from
 * the file and not from the writer's memory. A store commits its pending changes when it is
 * destroyed, so scope braces, and even the end of a statement that holds a temporary store, decide
 * when the file is complete. The order runs from typed getters and exact values to commit timing
 * and then to opening damaged, foreign or read-only files.
 */
#include "engine/storage/preferences_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/damaged_copy.h"
#include "tests/support/temp_dir.h"

namespace vl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// GoogleTest builds a new fixture object for each test, so one test never sees another's rows. The
// helpers are public because the damage lambdas further down call them from outside the class.
class PreferencesFile : public ::testing::Test {
 public:
  // The echo is a setting that outlives the fixture object, so TearDown must turn it on again; it
  // runs even after a failed ASSERT in the test body.
  void SetUp() override { SetLogEchoToStderr(false); }
  void TearDown() override { SetLogEchoToStderr(true); }

  // Builds the path and creates nothing. Tests of a missing file rely on that.
  std::filesystem::path file() const { return dir_ / "preferences.db"; }

  // A function that returns a value cannot use ASSERT, which returns void. A failed open is
  // therefore recorded as a failure, and the caller still receives whatever pointer the result
  // holds.
  std::unique_ptr<PreferencesStore> OpenStore() {
    PreferencesOpenResult r = PreferencesStore::Open(file());
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.store);
  }
  // A second connection, as the vellmora-save tool makes: it sees only what was committed.
  std::unique_ptr<PreferencesStore> OpenReader() {
    PreferencesOpenResult r = PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadOnly);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.store);
  }
  // Runs SQL on the file through a connection of its own, as a hand edit or another program would.
  void RawSql(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in " << sql;
    // SQLite allocates the message, so SQLite must free it; a null pointer is allowed here.
    sqlite3_free(message);
    sqlite3_close(db);
  }
  long long RawCount(const char* table) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // SQLite cannot bind a table name as a parameter, so it is pasted into the text. Pass literals
    // only.
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    // Stays -1 when the prepare or the step fails, which no real count can equal, so a failed
    // query cannot pass for an empty table.
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      n = sqlite3_column_int64(stmt, 0);
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
  }

  // The values alone take 300 * 40 = 12000 bytes and the keys about 2000 more, so the file must
  // exceed the three 4096-byte pages that the CorruptPage case overwrites. There is no Save here:
  // the commit happens when the local store is destroyed on return, and callers may read the
  // file's bytes after that.
  void WriteStoreWithManyKeys() {
    auto store = OpenStore();
    for (int i = 0; i < 300; ++i) store->SetString("key." + std::to_string(i), std::string(40, 'a' + i % 26));
  }

  TempDir dir_;
};

// ---------------------------------------------------------------------------------------------------------------------
// Kind rules: every getter on every stored kind.
// ---------------------------------------------------------------------------------------------------------------------

struct KindCase {
  // Must be unique in the table, because all rows are written into one store before the first one
  // is checked.
  const char* key;
  std::function<void(PreferencesStore&, const char*)> write;
  std::int32_t wantInt;    // with default 7
  float wantFloat;         // with default 2.5
  const char* wantString;  // with default "dflt"
  // nullopt means that the key must not exist at all, so HasKey is expected to be false.
  std::optional<PreferenceKind> wantKind;
};

const std::vector<KindCase>& KindCases() {
  // Writing and checking walk this same list, so a new row is covered in memory and after a
  // reopen. The rows pin down that nothing is converted: the text "42" read as an int gives the
  // default 7, and the float 3.0 does too, while a stored int 0 gives 0 and not the default.
  static const std::vector<KindCase> cases = {
      {"absent", [](PreferencesStore&, const char*) {}, 7, 2.5f, "dflt", std::nullopt},
      {"int", [](PreferencesStore& s, const char* k) { s.SetInt(k, 42); }, 42, 2.5f, "dflt",
       PreferenceKind::Int},
      {"intZero", [](PreferencesStore& s, const char* k) { s.SetInt(k, 0); }, 0, 2.5f, "dflt",
       PreferenceKind::Int},
      {"float", [](PreferencesStore& s, const char* k) { s.SetFloat(k, 1.25f); }, 7, 1.25f, "dflt",
       PreferenceKind::Float},
      {"floatWhole", [](PreferencesStore& s, const char* k) { s.SetFloat(k, 3.0f); }, 7, 3.0f, "dflt",
       PreferenceKind::Float},
      {"string", [](PreferencesStore& s, const char* k) { s.SetString(k, "hello"); }, 7, 2.5f, "hello",
       PreferenceKind::String},
      {"numericText", [](PreferencesStore& s, const char* k) { s.SetString(k, "42"); }, 7, 2.5f, "42",
       PreferenceKind::String},
      {"emptyText", [](PreferencesStore& s, const char* k) { s.SetString(k, ""); }, 7, 2.5f, "",
       PreferenceKind::String},
      {"deleted",
       [](PreferencesStore& s, const char* k) {
         // Set and then deleted before any commit, the key must read exactly like the row that was
         // never written.
         s.SetInt(k, 5);
         s.DeleteKey(k);
       },
       7, 2.5f, "dflt", std::nullopt},
  };
  return cases;
}

void ExpectKindRules(const PreferencesStore& store) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, 7), c.wantInt);
    EXPECT_EQ(store.GetFloat(c.key, 2.5f), c.wantFloat);
    EXPECT_EQ(store.GetString(c.key, "dflt"), c.wantString);
    EXPECT_EQ(store.GetStringView(c.key, "dflt"), c.wantString);
    EXPECT_EQ(store.HasKey(c.key), c.wantKind.has_value());
    EXPECT_EQ(store.KindOfKey(c.key), c.wantKind);
  }
  EXPECT_EQ(store.GetString("absent"), "");  // GetString without a default
}

TEST(PreferencesStore, KindRulesGiveTheValueOrTheDefault) {
  auto store = PreferencesStore::OpenInMemory();
  // Every write comes before the first check, so a write that disturbed another key would show up.
  for (const KindCase& c : KindCases()) c.write(*store, c.key);
  ExpectKindRules(*store);
}

TEST_F(PreferencesFile, KindRulesHoldAfterReopen) {
  {
    auto store = OpenStore();
    for (const KindCase& c : KindCases()) c.write(*store, c.key);
    // Asserted here so that a failed commit is reported as such and not as a row of wrong values
    // after the reopen.
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  ExpectKindRules(*store);
}

TEST_F(PreferencesFile, OverwriteChangesTheKind) {
  {
    auto store = OpenStore();
    store->SetInt("k", 5);
    store->SetString("k", "five");
    // The int 5 is gone once text is stored under the same key. The default of -1 tells a missing
    // int from a stored one.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "five");
    store->SetFloat("k", 0.5f);
    EXPECT_EQ(store->GetString("k", "none"), "none");
    EXPECT_EQ(store->GetFloat("k"), 0.5f);
    EXPECT_EQ(store->size(), 1u);
    EXPECT_EQ(store->pendingChanges(), 1u);  // one key, however often it changed
    ASSERT_TRUE(store->Save());
    store->SetString("k", "again");  // the file holds a float: the commit must replace the row, kind and all
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->KindOfKey("k"), PreferenceKind::String);
  EXPECT_EQ(store->GetString("k"), "again");
  EXPECT_EQ(store->GetFloat("k", -1.0f), -1.0f);
  // Counted in the table itself: a store that kept one row for each kind could still answer the
  // getters correctly.
  EXPECT_EQ(RawCount("preferences"), 1);
}

// ---------------------------------------------------------------------------------------------------------------------
// Values that are easy to lose on the way to SQLite and back.
// ---------------------------------------------------------------------------------------------------------------------

TEST_F(PreferencesFile, EdgeValuesSurviveTheFile) {
  // The length is given because the constructor without it would stop at the NUL and store just
  // "a".
  const std::string withNul("a\0b", 3);
  // Longer than SQLite's largest page, 65536 bytes, so the value cannot fit into a single page.
  const std::string longText(100000, 'x');
  const std::string utf8 = "Sandkasten \xE2\x80\x94 \xC3\xB1 \xF0\x9F\x8F\x96";
  // NaN is the hard one: SQLite stores a NaN bound as a double as NULL, so a plain bind would lose
  // it. The keys "-inf" and "-zero" are ordinary text.
  const struct {
    const char* key;
    float value;
  } floats[] = {
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"-zero", -0.0f},
      {"denorm", std::numeric_limits<float>::denorm_min()},
      {"max", std::numeric_limits<float>::max()},
      {"tenth", 0.1f},
  };
  {
    auto store = OpenStore();
    store->SetInt("intMin", std::numeric_limits<std::int32_t>::min());
    store->SetInt("intMax", std::numeric_limits<std::int32_t>::max());
    for (const auto& f : floats) store->SetFloat(f.key, f.value);
    store->SetString("nul", withNul);
    store->SetString("long", longText);
    store->SetString("utf8", utf8);
    store->SetInt("", 11);  // the empty key is a key like any other
    store->SetInt(utf8, 12);
    store->SetInt("ss i.LevelIndex", 13);
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("intMin"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("intMax"), std::numeric_limits<std::int32_t>::max());
  for (const auto& f : floats) {
    SCOPED_TRACE(f.key);
    // Checked before the value, so that a lost row stops the test here instead of showing up as
    // the default 99.
    ASSERT_EQ(store->KindOfKey(f.key), PreferenceKind::Float);
    const float got = store->GetFloat(f.key, 99.0f);
    // NaN compares unequal to itself, and its exact bits are not promised by this test, only that
    // it comes back as a NaN.
    if (std::isnan(f.value)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      std::uint32_t wantBits, gotBits;
      // Comparing with == would accept 0.0 for -0.0. Copying the bytes is the defined way to look
      // at a float's bits.
      std::memcpy(&wantBits, &f.value, 4);
      std::memcpy(&gotBits, &got, 4);
      EXPECT_EQ(gotBits, wantBits);  // bit for bit: -0 stays negative, the denormal stays itself
    }
  }
  EXPECT_EQ(store->GetString("nul"), withNul);
  EXPECT_EQ(store->GetString("long"), longText);
  EXPECT_EQ(store->GetString("utf8"), utf8);
  EXPECT_EQ(store->GetInt(""), 11);
  EXPECT_EQ(store->GetInt(utf8), 12);
  EXPECT_EQ(store->GetInt("ss i.LevelIndex"), 13);
}

// Byte order puts capitals before small letters: 'C' is 0x43 and 'a' is 0x61. "a" comes before
// "a.b" because it is a prefix of it, and "a.b" before "b" because the first byte decides.
TEST(PreferencesStore, EntriesAreSortedByKeyBytewiseWithTheirKinds) {
  auto store = PreferencesStore::OpenInMemory();
  store->SetInt("b", 1);
  store->SetString("a", "x");
  store->SetFloat("C", 0.5f);
  store->SetInt("a.b", 2);
  store->SetInt("gone", 3);
  store->DeleteKey("gone");
  const std::vector<PreferenceEntry> entries = store->Entries();
  // An ASSERT, because the lines below index four entries. A fifth would mean that the deleted key
  // is still listed.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "C");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[2].key, "a.b");
  EXPECT_EQ(entries[3].key, "b");
  EXPECT_EQ(entries[0].value, PreferenceValue(0.5f));
  EXPECT_EQ(entries[1].value, PreferenceValue(std::string("x")));
  EXPECT_EQ(KindOf(entries[2].value), PreferenceKind::Int);
  EXPECT_EQ(PreferenceKindName(KindOf(entries[0].value)), "float");
}

// ---------------------------------------------------------------------------------------------------------------------
// When changes reach the file.
// ---------------------------------------------------------------------------------------------------------------------

TEST_F(PreferencesFile, ChangesReachTheFileOnlyAtSave) {
  auto store = OpenStore();
  store->SetInt("coins", 10);
  EXPECT_EQ(store->pendingChanges(), 1u);
  // The reader is a temporary that closes at the end of the statement, so it holds no lock when
  // Save runs.
  EXPECT_FALSE(OpenReader()->HasKey("coins"));
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(store->pendingChanges(), 0u);
  EXPECT_EQ(OpenReader()->GetInt("coins"), 10);
}

TEST_F(PreferencesFile, TickCommitsOnceChangesWaitedTheInterval) {
  auto store = OpenStore();
  // The tick lengths below are chosen for an interval of one second; with another default they
  // would prove nothing.
  ASSERT_EQ(store->autoSaveInterval(), 1.0);
  store->Tick(10.0);  // idle time does not count towards the next change
  store->SetInt("a", 1);
  // Half of the interval leaves the change pending, and the second half makes 1.0 and commits it.
  // Had the idle 10 seconds counted, this first tick would already have written it.
  store->Tick(0.5);
  EXPECT_EQ(store->pendingChanges(), 1u);
  EXPECT_FALSE(OpenReader()->HasKey("a"));
  store->Tick(0.5);
  EXPECT_EQ(store->pendingChanges(), 0u);
  EXPECT_EQ(OpenReader()->GetInt("a"), 1);

  // Frame by frame at 50 Hz: the 50th frame closes the interval, however the sum of 0.02 rounds.
  store->SetInt("b", 2);
  // Runs 49 times, which makes 0.98 s and must not commit yet.
  for (int frame = 1; frame < 50; ++frame) store->Tick(0.02);
  EXPECT_EQ(store->pendingChanges(), 1u);
  store->Tick(0.02);
  EXPECT_EQ(store->pendingChanges(), 0u);

  // With an interval of zero, even a tick of zero seconds commits.
  store->SetAutoSaveInterval(0.0);
  store->SetInt("c", 3);
  store->Tick(0.0);
  EXPECT_EQ(OpenReader()->GetInt("c"), 3);

  // A change a crash must not take back is committed by the frame's tick, with what waited beside it, and
  // the interval starts again for what comes after.
  store->SetAutoSaveInterval(1.0);
  store->SetInt("digging", 4);
  store->Tick(0.3);
  store->SetInt("coins", 5);
  // Writes nothing by itself, as the reader shows next. The following tick commits both keys
  // although "digging" has waited just 0.32 s of the 1.0 s.
  store->CommitSoon();
  EXPECT_FALSE(OpenReader()->HasKey("coins"));
  store->Tick(0.02);
  EXPECT_EQ(OpenReader()->GetInt("coins"), 5);
  EXPECT_EQ(OpenReader()->GetInt("digging"), 4);
  store->SetInt("after", 6);
  store->Tick(0.5);
  EXPECT_FALSE(OpenReader()->HasKey("after")) << "the request was spent";
}

TEST_F(PreferencesFile, DeleteKeyAndDeleteAllArePersisted) {
  {
    auto store = OpenStore();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "3");
    ASSERT_TRUE(store->Save());
    store->DeleteKey("a");
    store->DeleteKey("never-there");
    // Deleting a key that does not exist is no change, so only "a" counts.
    EXPECT_EQ(store->pendingChanges(), 1u);
    ASSERT_TRUE(store->Save());
  }
  {
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_EQ(store->GetString("c"), "3");
    store->DeleteAll();
    EXPECT_EQ(store->size(), 0u);
    store->SetInt("d", 4);  // set after DeleteAll in the same commit: must survive it
    // DeleteAll counts as one change although it removed both "b" and "c"; "d" is the second.
    // Counting by key would give 3.
    EXPECT_EQ(store->pendingChanges(), 2u);
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  ASSERT_EQ(store->Entries().size(), 1u);
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(PreferencesFile, DeleteThenSetBeforeACommitKeepsTheNewValue) {
  {
    auto store = OpenStore();
    store->SetInt("k", 1);
    ASSERT_TRUE(store->Save());
    // Setting the key again must cancel this delete. A commit that ran its deletes after its
    // writes would leave no "k" in the file.
    store->DeleteKey("k");
    store->SetString("k", "back");
    store->DeleteKey("other");
    ASSERT_TRUE(store->Save());
  }
  EXPECT_EQ(OpenReader()->GetString("k"), "back");
}

TEST_F(PreferencesFile, ClosingCommitsWhatIsPending) {
  // The store is a temporary, so it is destroyed, and commits, at the semicolon.
  OpenStore()->SetInt("quit", 1);
  EXPECT_EQ(OpenReader()->GetInt("quit"), 1);
}

// A crash (no destructor, no Save) keeps everything committed, by Save or by Tick, and loses only what was
// pending.
TEST_F(PreferencesFile, ACrashLosesOnlyPendingChanges) {
  // The child is a separate process, so a failed check there would not reach this test's result.
  // It reports by exit code instead: 3 for a failed open, 4 for a failed save, 0 when it got to
  // the end.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetLogEchoToStderr(false);
    PreferencesOpenResult r = PreferencesStore::Open(file());
    if (!r.ok()) ::_exit(3);
    r.store->SetInt("saved", 1);
    if (!r.store->Save()) ::_exit(4);
    r.store->SetInt("ticked", 2);
    // One full default interval, so this tick commits "ticked" without a Save.
    r.store->Tick(1.0);
    r.store->SetInt("pending", 3);
    ::_exit(0);  // the crash: no destructors run
  }
  int status = 0;
  // Waiting first makes sure that the child is gone, and its file locks with it, before the store
  // is opened here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  PreferencesOpenResult r = PreferencesStore::Open(file());
  // Opened and not Recovered: whatever the dead process left beside the database must not be taken
  // for damage.
  ASSERT_EQ(r.status, PreferencesOpenStatus::Opened) << r.error;
  EXPECT_EQ(r.store->GetInt("saved"), 1);
  EXPECT_EQ(r.store->GetInt("ticked"), 2);
  EXPECT_FALSE(r.store->HasKey("pending"));
}

TEST_F(PreferencesFile, AFailedCommitIsLoggedOnceAndKeepsTheChanges) {
  auto store = OpenStore();
  store->SetInt("a", 1);
  store->DeleteKey("b");

  // Another program holds the write lock: every commit of ours fails until it lets go.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and block
  // nobody.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  EXPECT_FALSE(store->Save());
  EXPECT_FALSE(store->Save());
  // Far past the interval, so together with the two saves there are three occasions to fail, and
  // still one error in the log.
  store->Tick(5.0);
  // One and not two, because "b" never existed and its delete added nothing.
  EXPECT_EQ(store->pendingChanges(), 1u);
  EXPECT_EQ(store->GetInt("a"), 1);
  int errors = 0;
  for (const LogEntry& e : log.Entries())
    if (e.level == LogLevel::Error) {
      ++errors;
      EXPECT_NE(e.text.find(file().string()), std::string::npos) << e.text;
    }
  EXPECT_EQ(errors, 1);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(store->pendingChanges(), 0u);
  EXPECT_TRUE(log.ContainsSubstring("preferences saved again"));
  EXPECT_EQ(OpenReader()->GetInt("a"), 1);

  // A new failure after a success is news again.
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Drops the earlier messages, so the match below can come only from the second failure.
  log.Clear();
  store->SetInt("a", 2);
  EXPECT_FALSE(store->Save());
  EXPECT_TRUE(log.ContainsSubstring("cannot save preferences to " + file().string()));
  // Must come before the end of the test: the store still holds a = 2 and tries to commit it when
  // it is destroyed.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// ---------------------------------------------------------------------------------------------------------------------
// Opening: fresh files, damaged files, bad rows, read-only use.
// ---------------------------------------------------------------------------------------------------------------------

TEST_F(PreferencesFile, OpenCreatesAFreshStoreForAMissingOrEmptyFile) {
  for (bool emptyFileFirst : {false, true}) {
    SCOPED_TRACE(emptyFileFirst ? "empty file" : "no file");
    // The second pass has to remove the store that the first one created. Removing a file that is
    // not there is no error.
    std::filesystem::remove(file());
    if (emptyFileFirst) WriteAll(file(), "");  // what a crash right after creating the file leaves
    {
      PreferencesOpenResult r = PreferencesStore::Open(file());
      ASSERT_EQ(r.status, PreferencesOpenStatus::Created) << r.error;
      EXPECT_EQ(r.store->size(), 0u);
      r.store->SetInt("x", 1);
    }
    PreferencesOpenResult r = PreferencesStore::Open(file());
    EXPECT_EQ(r.status, PreferencesOpenStatus::Opened);
    EXPECT_EQ(r.store->GetInt("x"), 1);
  }
}

struct DamageCase {
  // Becomes part of the test name, so it must be unique and made of letters and digits.
  const char* name;
  std::function<void(PreferencesFile&)> damage;
  // A file of zero bytes normally counts as new. The one case that sets IsDamaged expects the same
  // empty file to be kept aside.
  PreferencesStore::EmptyFile emptyFile = PreferencesStore::EmptyFile::IsNew;
};

class DamagedPreferences : public PreferencesFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPreferences, IsKeptAsideAndTheStoreStartsEmpty) {
  GetParam().damage(*this);
  // Taken after the damage and before any open; both opens below are measured against these bytes
  // and names.
  const std::string damagedBytes = ReadAll(file());
  const std::set<std::string> namesBefore = dir_.Names();

  // A tool reports the damage and leaves every file as it was.
  {
    PreferencesOpenResult r =
        PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadOnly, GetParam().emptyFile);
    EXPECT_EQ(r.status, PreferencesOpenStatus::Damaged);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(file().string()), std::string::npos) << r.error;
    EXPECT_EQ(dir_.Names(), namesBefore);
    // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(ReadAll(file()) == damagedBytes) << "a read-only open changed the damaged file";
  }

  // The game keeps the damaged file aside, says so, and goes on with an empty store.
  LogCapture log;
  PreferencesOpenResult r =
      PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadWrite, GetParam().emptyFile);
  ASSERT_EQ(r.status, PreferencesOpenStatus::Recovered) << r.error;
  EXPECT_EQ(r.store->recoveredFrom(), r.damagedCopy) << "the game can tell the player";
  EXPECT_EQ(r.store->size(), 0u);
  EXPECT_TRUE(log.ContainsSubstring("damaged preferences store " + file().string())) << r.error;
  ASSERT_FALSE(r.damagedCopy.empty());
  EXPECT_EQ(r.damagedCopy.parent_path(), dir_.path());
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(r.damagedCopy.filename().string().rfind("preferences.db.damaged-", 0), 0u) << r.damagedCopy;
  EXPECT_TRUE(ReadAll(r.damagedCopy) == damagedBytes) << "the damaged copy differs from the file as found";

  r.store->SetInt("fresh", 1);
  // Closes the store and so commits "fresh" before the next open. The rest of r stays valid, and
  // damagedCopy is still needed below.
  r.store.reset();
  PreferencesOpenResult again = PreferencesStore::Open(file());
  EXPECT_EQ(again.status, PreferencesOpenStatus::Opened) << again.error;
  EXPECT_EQ(again.store->GetInt("fresh"), 1);
  EXPECT_TRUE(std::filesystem::exists(r.damagedCopy));
}

INSTANTIATE_TEST_SUITE_P(
    PreferencesFile, DamagedPreferences,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](PreferencesFile& t) {
                     std::string bytes;
                     // A fixed formula, so each run gets the same bytes and a failure repeats: the
                     // first two are 13 and 252.
                     for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919 + 13) & 0xff);
                     WriteAll(t.file(), bytes);
                   }},
        DamageCase{"ShortText", [](PreferencesFile& t) { WriteAll(t.file(), "not a database\n"); }},
        DamageCase{"EmptyWhereOtherSavesAre", [](PreferencesFile& t) { WriteAll(t.file(), ""); },
                   PreferencesStore::EmptyFile::IsDamaged},
        DamageCase{"AnotherProgramsDatabase",
                   [](PreferencesFile& t) { t.RawSql("CREATE TABLE scores(name TEXT, points INTEGER)"); }},
        DamageCase{
            "WrongColumns",
            [](PreferencesFile& t) { t.RawSql("CREATE TABLE preferences(k, v); PRAGMA user_version = 1"); }},
        DamageCase{"NewerSchemaVersion",
                   [](PreferencesFile& t) {
                     // The temporary store closes here, leaving a complete file; the raised
                     // version is then the only thing unusual about it.
                     t.OpenStore()->SetInt("a", 1);
                     t.RawSql("PRAGMA user_version = 2");
                   }},
        DamageCase{"CorruptPage",
                   [](PreferencesFile& t) {
                     t.WriteStoreWithManyKeys();
                     std::string bytes = ReadAll(t.file());
                     ASSERT_GT(bytes.size(), 3 * 4096u);
                     // Overwrites bytes 4196 to 12287, which with 4096-byte pages is most of the
                     // second page and all of the third. The first page, with the database header,
                     // stays whole, so the damage must be noticed from the content and not from
                     // the header.
                     std::fill(bytes.begin() + 4096 + 100, bytes.begin() + 3 * 4096, '\xA5');
                     WriteAll(t.file(), bytes);
                   }},
        DamageCase{"Truncated",
                   [](PreferencesFile& t) {
                     t.WriteStoreWithManyKeys();
                     std::string bytes = ReadAll(t.file());
                     // The file is a whole number of pages, so half of it is a multiple of 2048
                     // bytes for 4096-byte pages, and the extra 100 make the cut fall inside a
                     // page.
                     WriteAll(t.file(), bytes.substr(0, bytes.size() / 2 + 100));
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A store that keeps breaking does not fill the disk: only the newest few copies stay, journals with them.
TEST_F(PreferencesFile, OnlyTheNewestDamagedCopiesAreKept) {
  std::vector<std::filesystem::path> copies;
  for (int i = 0; i < 5; ++i) {
    // The number makes each copy's content different, so the last loop can tell which ones
    // survived.
    WriteAll(file(), "not a database " + std::to_string(i));
    PreferencesOpenResult r = PreferencesStore::Open(file());
    ASSERT_EQ(r.status, PreferencesOpenStatus::Recovered) << r.error;
    // Written by hand so that each copy has a journal beside it for the cleanup to deal with.
    WriteAll(std::filesystem::path(r.damagedCopy.string() + "-wal"), "journal");
    copies.push_back(r.damagedCopy);
  }
  std::set<std::string> damaged;
  for (const std::string& name : dir_.Names())
    if (name.find(".damaged-") != std::string::npos) damaged.insert(name);
  std::set<std::string> expected;
  // Walks the last kDamagedCopiesKept of the five: keeping 3 would mean indexes 2, 3 and 4. The
  // subtraction is unsigned, so the constant must not exceed the number of rounds above.
  for (std::size_t i = copies.size() - kDamagedCopiesKept; i < copies.size(); ++i) {
    expected.insert(copies[i].filename().string());
    expected.insert(copies[i].filename().string() + "-wal");
  }
  EXPECT_EQ(damaged, expected);
  for (std::size_t i = copies.size() - kDamagedCopiesKept; i < copies.size(); ++i)
    EXPECT_EQ(ReadAll(copies[i]), "not a database " + std::to_string(i));
}

TEST_F(PreferencesFile, BadRowsAreSkippedAndKeptInTheFile) {
  OpenStore()->SetInt("good", 5);
  // bigInt is valid for SQLite but above the int32 maximum of 2147483647. intAsFloat is the one
  // row here that must load.
  RawSql(
      "INSERT INTO preferences VALUES "
      "('textInInt', 'int', 'abc'), ('bigInt', 'int', 3000000000), ('intInString', 'string', 12), "
      "('textInFloat', 'float', 'x'), ('blobString', 'string', X'00ff'), ('intAsFloat', 'float', 3)");
  // A kind this game does not know (as a newer game might write): past the table's own check.
  RawSql("PRAGMA ignore_check_constraints = ON; INSERT INTO preferences VALUES ('unknownKind', 'bool', 1)");
  LogCapture log;
  {
    PreferencesOpenResult r = PreferencesStore::Open(file());
    ASSERT_EQ(r.status, PreferencesOpenStatus::Opened) << r.error;
    EXPECT_EQ(r.store->GetInt("good"), 5);
    EXPECT_EQ(r.store->GetFloat("intAsFloat"), 3.0f);  // a whole number typed by hand into a float row
    for (const char* bad :
         {"textInInt", "bigInt", "intInString", "textInFloat", "blobString", "unknownKind"}) {
      SCOPED_TRACE(bad);
      EXPECT_FALSE(r.store->HasKey(bad));
      // The quote after the key closes the match, so a warning about a longer key with the same
      // start does not count.
      EXPECT_TRUE(log.ContainsSubstring(file().string() + ": key \"" + bad + "\"")) << bad;
    }
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.level, LogLevel::Warning) << e.text;
    EXPECT_TRUE(r.store->HasKey("good")) << "one bad row costs only its own key";
    // Gives the store something to commit when it closes; without it the row count below would not
    // follow a write.
    r.store->SetInt("other", 1);
  }
  // "good", the six rows of the first INSERT, "unknownKind" and "other" make 9.
  EXPECT_EQ(RawCount("preferences"), 9);  // nothing the game could not read was dropped
}

TEST_F(PreferencesFile, ReadOnlyOpenLeavesNoTrace) {
  {
    PreferencesOpenResult r = PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadOnly);
    EXPECT_EQ(r.status, PreferencesOpenStatus::Missing);
    EXPECT_NE(r.error.find(file().string()), std::string::npos) << r.error;
    // Not even an empty database was created, which an ordinary SQLite open followed by a write
    // would do.
    EXPECT_TRUE(dir_.Names().empty());
  }
  OpenStore()->SetString("name", "sand");
  const std::set<std::string> names = dir_.Names();
  const std::string bytes = ReadAll(file());
  {
    PreferencesOpenResult r = PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadOnly);
    ASSERT_EQ(r.status, PreferencesOpenStatus::Opened) << r.error;
    EXPECT_TRUE(r.store->readOnly());
    EXPECT_EQ(r.store->GetString("name"), "sand");
  }
  EXPECT_EQ(dir_.Names(), names);  // no -wal or -shm left behind
  EXPECT_TRUE(ReadAll(file()) == bytes) << "a read-only open changed the file";
}

TEST_F(PreferencesFile, AReadOnlyStoreKeptInMemoryPlaysButWritesNothing) {
  OpenStore()->SetInt("coins", 40);
  const std::string bytes = ReadAll(file());
  {
    PreferencesOpenResult r = PreferencesStore::Open(file(), PreferencesStore::OpenMode::ReadOnly);
    ASSERT_EQ(r.status, PreferencesOpenStatus::Opened) << r.error;
    // Comes before the first change, as the store was opened read-only and is about to be
    // modified.
    r.store->KeepChangesInMemory();
    EXPECT_EQ(r.store->GetInt("coins"), 40) << "progress is loaded";
    r.store->SetInt("coins", 55);
    r.store->DeleteKey("nothing");
    // Well past the interval, so a timed commit would be due now; the byte comparison after the
    // block shows that none happened.
    r.store->Tick(10.0);
    EXPECT_FALSE(r.store->Save()) << "a save that writes nothing is no success";
    EXPECT_EQ(r.store->GetInt("coins"), 55);
    // The changed "coins" alone; deleting the absent key adds nothing.
    EXPECT_EQ(r.store->pendingChanges(), 1u) << "kept, for whoever asks what was lost";
    EXPECT_TRUE(r.store->savingFails());
  }
  EXPECT_TRUE(ReadAll(file()) == bytes) << "nothing reached the file, not even at close";
  EXPECT_EQ(OpenReader()->GetInt("coins"), 40);
}

TEST_F(PreferencesFile, OpenFailsWithoutMovingAnythingWhenThePathIsAFolder) {
  std::filesystem::create_directory(file());
  LogCapture log;
  PreferencesOpenResult r = PreferencesStore::Open(file());
  EXPECT_EQ(r.status, PreferencesOpenStatus::Failed);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find(file().string()), std::string::npos) << r.error;
  EXPECT_TRUE(log.ContainsSubstring(file().string()));
  // The folder still has its name and nothing stands beside it, so it was not set aside the way a
  // damaged file is.
  EXPECT_EQ(dir_.Names(), std::set<std::string>{"preferences.db"});
}

}  // namespace
}  // namespace vl
