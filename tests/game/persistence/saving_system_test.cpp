// The scene snapshot's life: load failures, saves and their conditions, what a save keeps and what it
// captures, damaged files, Clear, failed writes and an interrupted write.
#include "game/persistence/saving_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nrbf/codec.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/persistence/object_savers.h"
#include "game/persistence/path_repeater.h"
#include "game/persistence/path_saver.h"
#include "game/persistence/saveable.h"
#include "game/persistence/saveable_entity.h"
#include "game/persistence/snapshot_levels.h"
#include "game/persistence/snapshot_records.h"
#include "support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using vl::nrbf::Dictionary;
using vl::nrbf::Value;

// A saver whose state is one number.
class ProbeSaver : public vl::Component, public ISaveable {
 public:
  const char* SaverName() const override { return "ProbeSaver"; }
  // Replaces the whole state with a fresh record and counts the call.
  void CaptureInto(Value& state) override {
    ++captures;
    state = To(SandStackState{value});
  }
  void RestoreState(const Value& state) override {
    SandStackState s;
    // -1 means the state was not a SandStackState, which differs from the initial -99 of a saver
    // that was never restored.
    restored = From(state, s) ? s.filledCount : -1;
    ++restores;
  }
  // While this is true a save must leave the saver's stored entry as it is; tests set the flag
  // directly.
  bool IsRestorePending() const override { return pending; }
  int value = 0, restored = -99, restores = 0, captures = 0;
  bool pending = false;
};

class SavingSystemTest : public vl::testing::EngineFixture {
 protected:
  SavingSystemTest() : store(vl::PreferencesStore::OpenInMemory()) {
    folder.emplace(dir);
    engine.Provide<vl::DataFolder>(&*folder);
    engine.Provide<vl::PreferencesStore>(store.get());
    const char* data = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(data ? data : "data");
    vl::ConfigStore::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    saving = &scene().CreateGameObject("Saving").AddComponent<SavingSystem>();
    saving->autoSaveInterval = 0.0f;
    EventManager::Add("Hide_Loader", Callback<void()>([this] { ++hideLoader; })).AddTo(events);
    EventManager::Add("Level_Prepared", Callback<void()>([this] { ++levelPrepared; })).AddTo(events);
  }
  ~SavingSystemTest() override {
    events.Dispose();
    engine.scenes().UnloadAll();
  }

  // The id names the object and is also the key of its entry in the snapshot. It must be set
  // before the first save or load, which match entities by it.
  ProbeSaver& Entity(const std::string& id, int value) {
    vl::GameObject& object = scene().CreateGameObject(id);
    object.AddComponent<SaveableEntity>()._id = id;
    ProbeSaver& saver = object.AddComponent<ProbeSaver>();
    saver.value = value;
    return saver;
  }
  // Saves are refused until this preference is set, so nearly every test that expects a file calls
  // it first.
  void CompleteTutorial() { store->SetInt("tutorial.State", 1); }
  std::filesystem::path File() const { return dir / "Saves" / "SaveData.sav"; }
  // This takes a save of its own before waiting for the disk. After a Save with no change in
  // between it finds the same state, so the save count does not move.
  void Flush() { saving->SaveAndFlush(); }

  // The file as the standard reader would see it.
  Dictionary OnDisk() const {
    // Reads the file itself rather than anything the SavingSystem holds in memory. A failed read
    // fails the test and gives an empty map, so the callers need no check.
    SavingSystem::FileRead read = SavingSystem::ReadFile(File());
    EXPECT_TRUE(read.map.has_value()) << read.error;
    return read.map ? *read.map : Dictionary{};
  }
  // Follows the snapshot's nesting: entity id, then saver name, then the record. A missing step or
  // a value of another type gives -1, so the tests save only non-negative numbers.
  static int SavedValue(const Dictionary& map, const std::string& id) {
    const Value* entity = map.Find(id);
    const Dictionary* savers = entity ? entity->As<Dictionary>() : nullptr;
    const Value* state = savers ? savers->Find("ProbeSaver") : nullptr;
    SandStackState s;
    return state && From(*state, s) ? s.filledCount : -1;
  }

  vl::test::TempDir dir{"vl_saving"};
  std::optional<vl::DataFolder> folder;
  std::unique_ptr<vl::PreferencesStore> store;
  SavingSystem* saving = nullptr;
  EventDisposal events;
  int hideLoader = 0, levelPrepared = 0;
};

TEST_F(SavingSystemTest, AFreshInstallStartsFreshWithoutALoadFailureAndRestoresNothing) {
  ProbeSaver& probe = Entity("a", 1);
  PathRepeater::Repeated = false;
  saving->Load();
  EXPECT_EQ(hideLoader, 1);
  EXPECT_EQ(levelPrepared, 1);
  EXPECT_TRUE(PathRepeater::Repeated);
  EXPECT_EQ(probe.restores, 0);
  EXPECT_EQ(saving->stats().fresh, 1);
  EXPECT_EQ(saving->stats().loadFailures, 0) << "a missing snapshot is a fresh level, not a failure";
}

TEST_F(SavingSystemTest, NothingIsWrittenBeforeTheTutorialIsCompleted) {
  Entity("a", 1);
  vl::LogCapture log;
  // Going to the background is one of the triggers of a save, and it obeys the same condition as
  // the explicit save below.
  saving->OnApplicationPause(true);
  Flush();
  EXPECT_TRUE(log.Contains("tutorial not complete"));
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(saving->stats().saves, 0);
}

TEST_F(SavingSystemTest, SavesRoundTripAndKeepEntitiesThatAreGone) {
  CompleteTutorial();
  Entity("a", 5);
  ProbeSaver& b = Entity("b", 7);
  saving->OnApplicationFocus(false);
  Flush();
  Dictionary first = OnDisk();
  EXPECT_EQ(SavedValue(first, "a"), 5);
  EXPECT_EQ(SavedValue(first, "b"), 7);
  ASSERT_NE(first.Find("lastSceneBuildIndex"), nullptr);

  // b leaves the level; a changes. The second save keeps b's entry.
  b.gameObject().SetActive(false);
  // With b inactive, the search by type can only find a.
  scene().FindObjectOfType<SaveableEntity>()->gameObject().GetComponent<ProbeSaver>()->value = 6;
  saving->OnApplicationPause(true);
  Flush();
  Dictionary second = OnDisk();
  EXPECT_EQ(SavedValue(second, "a"), 6);
  EXPECT_EQ(SavedValue(second, "b"), 7);
  EXPECT_EQ(saving->stats().saves, 2);
  // The count is still 2 although only a was active for the second save.
  EXPECT_EQ(saving->stats().entities, 2);

  // What was saved comes back on the next start.
  ProbeSaver& a = *scene().FindObjectOfType<SaveableEntity>()->gameObject().GetComponent<ProbeSaver>();
  saving->Load();
  EXPECT_EQ(a.restored, 6);
  // Only a is active, so b's entry stays in the file without being applied.
  EXPECT_EQ(saving->stats().restored, 1);
  EXPECT_EQ(hideLoader, 0) << "a readable file raises nothing";
}

// The flow controller's record of the last restored level, as the late stage asks it.
struct FakeLevels : ISnapshotLevels {
  // With restored at -1 and playing at 0, the first question is answered with true. After
  // MarkLevelRestored both are 0 and the answer stays false until playing changes.
  bool LevelChangedSinceRestore() const override { return playing != restored; }
  void MarkLevelRestored() override { restored = playing; }
  int playing = 0, restored = -1;
};

TEST_F(SavingSystemTest, TheLateStageRestoresOnlyTheFirstBuildOfEachLevel) {
  CompleteTutorial();
  ProbeSaver& a = Entity("a", 5);
  // Writes the value 5 that the late stage restores further down.
  Flush();
  FakeLevels levels;
  engine.Provide<ISnapshotLevels>(&levels);
  struct Step {
    int playing;
    int restores;  // after the late stage
  } const steps[] = {
      {0, 1},  // the first build of level 0: restored
      {0, 1},  // a restart of it: the level keeps what it has
      {1, 2},  // the next level's first build
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.playing);
    levels.playing = step.playing;
    // Traced through the steps: 0 against -1 restores, 0 against 0 does not, and 1 against 0
    // restores again, so the count goes 1, 1, 2.
    saving->LateStartAsync();
    EXPECT_EQ(a.restores, step.restores);
    EXPECT_EQ(levels.restored, step.playing) << "the level is recorded as restored either way";
  }
  EXPECT_EQ(a.restored, 5);
  // The fake is a local object, so the engine must let go of it before the test ends. This also
  // sets up the last case.
  engine.Provide<ISnapshotLevels>(nullptr);
  saving->LateStartAsync();
  EXPECT_EQ(a.restores, 2) << "without a flow controller nothing is restored";
}

TEST_F(SavingSystemTest, ASaveWithoutAFileRaisesNoLoadFailure) {
  CompleteTutorial();
  Entity("a", 1);
  // A failed load would set this flag and raise both events, which would end the replay early. A
  // save that finds no earlier file must do neither.
  PathRepeater::Repeated = false;  // a replay in progress
  vl::LogCapture log;
  saving->Save();
  Flush();
  EXPECT_EQ(hideLoader, 0);
  EXPECT_EQ(levelPrepared, 0);
  EXPECT_FALSE(PathRepeater::Repeated);
  EXPECT_FALSE(log.Contains("Error on loading"));
  // The flag is static, so it is put back for the tests that follow.
  PathRepeater::Repeated = true;
}

TEST_F(SavingSystemTest, AnUnchangedLevelIsNotWrittenAgain) {
  CompleteTutorial();
  ProbeSaver& a = Entity("a", 1);
  saving->Save();
  saving->Save();
  // The second save captures the same state as the first and is dropped without being counted.
  EXPECT_EQ(saving->stats().saves, 1);
  a.value = 2;
  saving->Save();
  EXPECT_EQ(saving->stats().saves, 2);
}

TEST_F(SavingSystemTest, ASaverWhoseRestoreIsPendingKeepsItsEntryFromTheFile) {
  CompleteTutorial();
  ProbeSaver& a = Entity("a", 9);
  saving->Save();
  Flush();
  // The next start: the fresh level says 0 and the delayed restore has not run yet.
  a.value = 0;
  a.pending = true;
  // The save has to skip the capture of a pending saver. Otherwise the 0 of the freshly built
  // level would replace the 9 that the delayed restore has yet to deliver.
  saving->Save();
  Flush();
  EXPECT_EQ(SavedValue(OnDisk(), "a"), 9);
  // Once nothing is pending the live value counts again, even though it is 0.
  a.pending = false;
  saving->Save();
  Flush();
  EXPECT_EQ(SavedValue(OnDisk(), "a"), 0);
}

TEST_F(SavingSystemTest, RestoreSkipsEntriesThatAreNoMap) {
  ProbeSaver& a = Entity("a", 0);
  ProbeSaver& b = Entity("b", 0);
  Dictionary map;
  // The map is built by hand because a save would not produce such entries. The key "a" has a
  // number where its savers belong, "b" has one known and one unknown saver, and "gone" matches no
  // object.
  map.Set("a", Value(std::int32_t{3}));  // damaged: not a map
  Dictionary bSavers;
  bSavers.Set("ProbeSaver", To(SandStackState{4}));
  bSavers.Set("Unknown", Value(true));  // a saver this entity no longer has
  map.Set("b", Value(std::move(bSavers)));
  map.Set("gone", Value(Dictionary{}));  // an entity the level no longer has
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(vl::nrbf::Encode(Value(map), SnapshotSchema(), bytes).ok());
  // No save has run yet, so the folder does not exist and the write below needs it.
  std::filesystem::create_directories(File().parent_path());
  ASSERT_TRUE(vl::AtomicWriteFile(File(), bytes).ok());
  vl::LogCapture log;
  saving->Load();
  EXPECT_EQ(a.restores, 0);
  EXPECT_EQ(b.restored, 4);
  EXPECT_TRUE(log.ContainsSubstring("'a' is not a map"));
  // Only b's ProbeSaver entry was applied; the damaged, unknown and absent ones do not count.
  EXPECT_EQ(saving->stats().restored, 1);
}

TEST_F(SavingSystemTest, EachDamagedFileIsAFailureOnLoadAndIsKeptAsideUnderItsOwnName) {
  CompleteTutorial();
  Entity("a", 2);
  std::filesystem::create_directories(File().parent_path());
  std::vector<std::string> kept;
  for (const char* damage : {"not a snapshot at all", "damaged again"}) {
    SCOPED_TRACE(damage);
    SavingSystem::Clear();  // a new level: the file is read again before its first save
    saving->LateStartAsync();
    std::ofstream(File(), std::ios::binary) << damage;
    vl::LogCapture log;
    saving->Load();
    EXPECT_TRUE(log.Contains("Error on loading"));
    EXPECT_EQ(saving->stats().fresh, 0) << "a damaged file is no fresh install";
    saving->Save();
    Flush();
    EXPECT_TRUE(log.ContainsSubstring("; kept as " + File().string() + ".damaged-"));
    EXPECT_EQ(SavedValue(OnDisk(), "a"), 2);
  }
  for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
    if (entry.path().filename().string().starts_with("SaveData.sav.damaged-")) {
      std::ifstream in(entry.path());
      kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"damaged again", "not a snapshot at all"}));
  EXPECT_EQ(hideLoader, 2);
  EXPECT_EQ(saving->stats().loadFailures, 2);
}

TEST_F(SavingSystemTest, ClearDeletesOnlyTheSnapshotAndOurTemporaryFiles) {
  CompleteTutorial();
  Entity("a", 2);
  saving->Save();
  Flush();
  const auto saves = File().parent_path();
  // Has the name pattern of the temporary files made during a write, so Clear recognizes it as one
  // of its own.
  std::ofstream(saves / "SaveData.sav.tmp-123-0") << "left by a crash";
  std::ofstream(saves / "notes.txt") << "the player's own";
  SavingSystem::Clear();
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_FALSE(std::filesystem::exists(saves / "SaveData.sav.tmp-123-0"));
  EXPECT_TRUE(std::filesystem::exists(saves / "notes.txt"));
  EXPECT_FALSE(SavingSystem::SaveExists());
}

TEST_F(SavingSystemTest, AFailedWriteIsLoggedAndPlayGoesOn) {
  CompleteTutorial();
  ProbeSaver& a = Entity("a", 1);
  saving->Save();
  Flush();
  // Something that cannot be replaced takes the file's place (a full folder): the next write fails.
  std::filesystem::remove(File());
  std::filesystem::create_directories(File() / "in the way");
  vl::LogCapture log;
  a.value = 2;
  saving->Save();
  Flush();
  EXPECT_TRUE(log.ContainsSubstring("the save failed, play goes on"));
  EXPECT_EQ(saving->stats().writeFailures, 1);
  // Failing again the same way is not said again: a full disk would say it at every save.
  for (int value : {3, 4}) {
    a.value = value;
    saving->Save();
    Flush();
  }
  EXPECT_EQ(saving->stats().writeFailures, 3);
  const auto failures = [&] {
    return std::count_if(log.Entries().begin(), log.Entries().end(), [](const vl::LogEntry& e) {
      return e.text.find("the save failed, play goes on") != std::string::npos;
    });
  };
  EXPECT_EQ(failures(), 1);
  // Once the way is clear the same state is written (a failure does not count as saved), and said.
  std::filesystem::remove_all(File());
  saving->Save();
  Flush();
  EXPECT_EQ(SavedValue(OnDisk(), "a"), 4);
  EXPECT_TRUE(log.Contains("snapshot: " + File().string() + " saved again"));
  // A new failure after that is news again.
  std::filesystem::remove(File());
  std::filesystem::create_directories(File() / "in the way");
  a.value = 5;
  saving->Save();
  Flush();
  EXPECT_EQ(failures(), 2);
}

TEST_F(SavingSystemTest, AWriteThatFailsBecauseTheFolderIsAFileIsLogged) {
  CompleteTutorial();
  Entity("a", 1);
  // The snapshot's folder cannot be created while a file has its name, so the failure comes before
  // any snapshot is written.
  std::ofstream(dir / "Saves") << "a file where the folder belongs";
  vl::LogCapture log;
  saving->Save();
  Flush();
  EXPECT_TRUE(log.ContainsSubstring("snapshot:"));
  EXPECT_EQ(saving->stats().saves, 0);
}

TEST_F(SavingSystemTest, NoSaveLandsBetweenNextLevelsDeleteAndTheNewLevelsBuild) {
  CompleteTutorial();
  Entity("a", 1);
  saving->Save();
  Flush();
  SavingSystem::Clear();
  // Clear holds back later saves. Without that, this one would write the finished level again and
  // the next start would restore it.
  saving->OnApplicationPause(true);  // the old level is still in the scene
  Flush();
  EXPECT_FALSE(std::filesystem::exists(File()));
  // The late stage lifts the hold, and the same entity can be saved again.
  saving->LateStartAsync();  // the new level is built (no flow controller here: nothing to restore)
  saving->Save();
  Flush();
  EXPECT_TRUE(std::filesystem::exists(File()));
}

// Takes a first save to warm up, changes the state, and then demands that the next save allocates
// nothing. The file is then compared with an encoding of a map built from scratch, so reused
// storage may not leave stale data behind.
TEST_F(SavingSystemTest, AWarmSaveAllocatesNothingAndWritesWhatAFreshCaptureWrites) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  CompleteTutorial();
  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.AddComponent<SaveableEntity>()._id = "vehicle";
  PathSaver& path = vehicle.AddComponent<PathSaver>();
  vehicle.AddComponent<SaveableTransform>();
  vehicle.AddComponent<MeshParticleSaving>();  // no pool here: an empty list
  vl::GameObject& gate = scene().CreateGameObject("Gate");
  // The text is too long for a string's internal buffer, so a copy of this key would show up as an
  // allocation.
  gate.AddComponent<SaveableEntity>()._id = "a-gate-with-a-long-identifier";  // no short-string storage
  gate.AddComponent<SaveableTransform>();
  // Appends poses directly instead of driving for many frames, and moves the vehicle along so that
  // its SaveableTransform changes as well.
  const auto drive = [&](int poses) {
    for (int i = 0; i < poses; ++i) {
      const float x = static_cast<float>(path.States.size());
      path.States.push_back({{x, 0.0f, -x}, glm::quat(0.8f, 0.0f, 0.6f, 0.0f), {1, 1, 1}});
    }
    vehicle.transform().SetPosition({static_cast<float>(path.States.size()), 0.0f, 1.0f});
  };
  drive(20);
  saving->PrepareCapture();  // the level's load
  // This save may allocate and is not measured; only the later ones must be free.
  saving->Save();            // the level's first save
  Flush();

  // Play goes on: the path grows, the vehicle and the gate move.
  drive(30);
  gate.transform().SetPosition({-3.0f, 2.0f, 0.5f});
  // Read after the changes, because growing the path can allocate. The count is per thread, so
  // work done on another thread is not included.
  std::uint64_t before = vl::ThreadAllocationCount();
  saving->Save();
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u) << "a save in play";
  EXPECT_EQ(saving->stats().saves, 2);
  Flush();

  // The bytes are those of the same state captured from scratch.
  const auto pose = [](const vl::GameObject& o) {
    // The scale is zero, not the object's own, because that is what SaveableTransform stores.
    return To(TransformState{o.transform().position(), o.transform().rotation(), glm::vec3(0.0f)});
  };
  Dictionary vehicleMap;
  // The bytes are compared, so order matters: savers as they were added to the object, then
  // entities as they were created, with the build index last.
  vehicleMap.Set("PathSaver", ToList(path.States));
  vehicleMap.Set("SaveableTransform", pose(vehicle));
  vehicleMap.Set("MeshParticleSaving", ToList<ResourceState>({}));
  Dictionary gateMap;
  gateMap.Set("SaveableTransform", pose(gate));
  Dictionary expected;
  expected.Set("vehicle", Value(std::move(vehicleMap)));
  expected.Set("a-gate-with-a-long-identifier", Value(std::move(gateMap)));
  expected.Set("lastSceneBuildIndex", Value(std::int32_t{scene().buildIndex()}));
  std::vector<std::uint8_t> fresh;
  ASSERT_TRUE(vl::nrbf::Encode(Value(expected), SnapshotSchema(), fresh).ok());
  // The size limit is 16 MiB, far above what this small snapshot needs.
  const vl::FileBytes disk = vl::ReadFileBytes(File(), std::size_t{1} << 24);
  ASSERT_TRUE(disk.ok()) << disk.error;
  EXPECT_EQ(disk.bytes, fresh);

  // Nothing changed: capturing again costs nothing and gives the same bytes, so nothing is written.
  before = vl::ThreadAllocationCount();
  saving->Save();
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u) << "an unchanged save";
  EXPECT_EQ(saving->stats().saves, 2);
}

// A writer killed while writing a large snapshot leaves the previous file whole and readable.
TEST(SnapshotAtomicWrite, AWriterKilledMidWriteLeavesTheOldFileReadable) {
  const vl::test::TempDir dir{"vl_kill"};
  const auto file = dir / "SaveData.sav";
  Dictionary old;
  old.Set("lastSceneBuildIndex", Value(std::int32_t{1}));
  old.Set("e", Value(Dictionary{}));
  std::vector<std::uint8_t> oldBytes;
  ASSERT_TRUE(vl::nrbf::Encode(Value(old), SnapshotSchema(), oldBytes).ok());
  ASSERT_TRUE(vl::AtomicWriteFile(file, oldBytes).ok());

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<std::uint8_t> huge(std::size_t{1} << 30,
                                   0xAB);  // takes long enough to be caught in the middle
    (void)vl::AtomicWriteFile(file, huge);
    ::_exit(0);
  }
  // Kill it once its temporary file has begun to grow.
  bool caught = false;
  for (int i = 0; i < 200000 && !caught; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::error_code ec;
      if (entry.path().filename().string().starts_with("SaveData.sav.tmp-") && entry.file_size(ec) > 0)
        caught = true;
    }
    if (!caught) ::usleep(100);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!caught || !WIFSIGNALED(status)) GTEST_SKIP() << "the writer finished before it could be stopped";
  SavingSystem::FileRead read = SavingSystem::ReadFile(file);
  ASSERT_TRUE(read.map.has_value()) << read.error;
  EXPECT_TRUE(Value(*read.map) == Value(old));
}

}  // namespace
}  // namespace game
