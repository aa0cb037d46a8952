/*
 * Sets up an engine with in-memory preferences, a temporary data folder and a hand-driven clock,
 * and builds the game scene that the flow tests step through. The constructor resets the
 * process-wide state and provides the services, BuildGameScene then adds the objects, and Step
 * moves the frames on. Bus and StageRecorder write down what happens on the way, in order, for the
 * tests to compare.
 */
#include "flow_fixture.h"

#include <cstdlib>

#include "engine/core/registry.h"
#include "game/economy/in_game_earned_currency.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/persistence/saving_system.h"
#include "game/presentation/game_screen.h"

namespace game::testing {

// One list shared by all recorders and kept for the whole process, which is why the fixture clears
// it for each test.
std::vector<std::string>& StageRecorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}
// The base stage runs first, here and in the two stages below, so an entry means that the base
// part of that stage has returned.
void StageRecorder::AwakeAsync() {
  AsyncMono::AwakeAsync();
  Journal().push_back(label + ".AwakeAsync");
}
void StageRecorder::StartAsync() {
  AsyncMono::StartAsync();
  Journal().push_back(label + ".StartAsync");
}
void StageRecorder::LateStartAsync() {
  AsyncMono::LateStartAsync();
  Journal().push_back(label + ".LateStartAsync");
}

// Registers the recorder by name with its label field, so that template data can create it and set
// the label.
VL_REGISTER(StageRecorder) {
  vl::ComponentClass<StageRecorder>("StageRecorder").Base<AsyncMono>().Field("label", &StageRecorder::label);
}

// The bag is the last member and so is destroyed first, before the name and the log pointer that
// On uses.
struct FlowFixture::Listener {
  std::string name;
  std::vector<std::string>* log;
  void On() { log->push_back(name); }
  EventDisposal bag;
};

FlowFixture::FlowFixture() : store(vl::PreferencesStore::OpenInMemory()) {
  const char* fixtures = std::getenv("VL_FIXTURES");
  vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "flow");
  // The stores, the LevelManager statics and the journal outlive a single test, so leftovers of
  // the previous one are removed before anything is loaded.
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  LevelManager::ResetStatics();
  StageRecorder::Journal().clear();
  folder = std::make_unique<vl::DataFolder>(dataDir);
  // The engine gets plain pointers, here and for the folder and the loader. The fixture keeps
  // ownership.
  engine.Provide<vl::PreferencesStore>(store.get());
  engine.Provide<vl::DataFolder>(folder.get());
  loader = std::make_unique<vl::TemplateLoader>(vl::TemplateCache::Global(), engine.time(),
                                                vl::TemplateLoader::Options{false});
  engine.Provide<vl::TemplateLoader>(loader.get());
  loop.pollInput = [this] { loader->Poll(); };
  PublisherServices::SetInstance(&publisher);
  auto manual = std::make_unique<vl::ManualWallClock>();
  // The pointer is taken before the clock moves into the engine, which owns it from then on.
  clock = manual.get();
  engine.SetWallClock(std::move(manual));
  engine.scenes().CreateScene("Game");
}

FlowFixture::~FlowFixture() {
  // The scenes go first, while the loader, the folder and the publisher still exist. These are
  // declared after the engine, so they are destroyed before it.
  engine.scenes().UnloadAll();
  listeners_.clear();
  PublisherServices::SetInstance(nullptr);
  LevelManager::ResetStatics();
}

std::vector<std::string> FlowFixture::Bus(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    // Held on the heap so that its address, which the callback stores, stays the same when the
    // list grows.
    auto l = std::make_unique<Listener>();
    l->name = n;
    l->log = &busLog;
    EventManager::Add(n, MakeCallback(l.get(), &Listener::On)).AddTo(l->bag);
    listeners_.push_back(std::move(l));
  }
  return names;
}

// 50 frames make one second of game time. Zero frames do nothing.
void FlowFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) loop.Tick(0.02);
}

int FlowFixture::levelsBuilt() const { return generator ? generator->levelsBuilt() : 0; }

// Checks before it steps, so no frame passes if the count is already reached. If the limit runs
// out first, the result is false.
bool FlowFixture::StepUntilBuilt(int count, int limit) {
  for (int i = 0; i < limit && levelsBuilt() < count; ++i) Step();
  return levelsBuilt() >= count;
}

// Wires the whole scene between BeginConstruction and EndConstruction, so the generator has its
// root and is in the manager's list when construction ends. The pointers kept here belong to the
// scene and are valid until it is unloaded.
void FlowFixture::BuildGameScene() {
  vl::Scene& s = scene();
  s.BeginConstruction();
  vl::GameObject& flow = s.CreateGameObject("GameLogic");
  logic = &flow.AddComponent<GameLogic>();
  flow.AddComponent<GameStateHandler>();
  s.CreateGameObject("Events", &flow.transform()).AddComponent<GameEventsHolder>();
  earned = &s.CreateGameObject("Earned", &flow.transform()).AddComponent<InGameEarnedCurrency>();
  vl::GameObject& manager = s.CreateGameObject("LevelManager");
  auto& levels = manager.AddComponent<LevelManager>();
  generator = &manager.AddComponent<SimpleLevelGenerator>();
  generator->Root = &s.CreateGameObject("LevelRoot");
  levels.Generators.push_back(generator);
  vl::GameObject& services = s.CreateGameObject("Services");
  services.AddComponent<SavingSystem>();
  services.AddComponent<LevelProgressSaver>();
  services.AddComponent<LevelStepProgression>();
  vl::GameObject& screenObject = s.CreateGameObject("Screen");
  screen = &screenObject.AddComponent<GameScreen>();
  screen->popupsParentToScale = &screenObject;
  s.EndConstruction();
}

}  // namespace game::testing
