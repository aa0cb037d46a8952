#include "game/flow/level_generator.h"

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/pool_service.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "game/flow/fatal_stop.h"
#include "game/flow/level_manager.h"
#include "game/flow/loader_canvas.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/meta/daily_rewards_manager.h"

namespace game {

vl::Routine SimpleLevelGenerator::OnGenerated(TemplateLevelData& data, std::function<void()> onLoaded) {
  // Ends with the routine, however it ends (built, failed, superseded or cancelled with this component).
  struct Building {
    int& count;
    explicit Building(int& c) : count(c) { ++count; }
    ~Building() { --count; }
  } building(building_);
  vl::TemplateLoader* loader = engine().Get<vl::TemplateLoader>();
  if (!loader) {
    vl::LogError("Level Load Failed!");
    co_return;
  }
  loader->Release(prevHandle_);  // releasing a handle that never loaded is ignored
  const uint64_t request = ++latestRequest_;
  vl::TemplateHandle handle = loader->LoadAsync(data.TemplateReference);
  // The wait is a named local capturing by reference: GCC 12 can destroy a co_await operand's temporaries
  // twice, which would drop a captured handle's reference twice.
  auto loaded = vl::Until([&handle] { return !handle.inProgress(); });
  co_await loaded;

  if (request != latestRequest_) {
    // A newer build was asked for while this one loaded: it wins, this one is dropped unbuilt.
    loader->Release(handle);
    co_return;
  }
  if (!handle.succeeded()) {
    vl::LogError("Level Load Failed!");
    vl::LogError(handle.error());
    Failed(handle.error());
    co_return;
  }
  lastLoadFailed_ = false;
  prevHandle_ = handle;
  vl::Transform* root = Root ? &Root->transform() : nullptr;
  // Every drawing site of the new level starts its streams over: a level built again draws the same.
  vl::RandomSource::Global().Reset();
  vl::GameObject* level = nullptr;
  {
    vl::LogCapture log;  // the first error says which file and where
    level = vl::Instantiate(*handle.result(), scene(), root);
    if (!level) {
      std::string error = "the level " + data.TemplateReference.path + " did not build";
      for (const vl::LogEntry& e : log.Entries())
        if (e.level == vl::LogLevel::Error) {
          error = e.text + "; " + error;
          break;
        }
      CurrentLevel = nullptr;
      Failed(error);
      co_return;
    }
  }
  CurrentLevel = level;

  std::vector<AsyncMono*> staged;
  scene().FindObjectsOfType(staged, false);
  for (AsyncMono* s : staged) s->AwakeAsync();
  for (AsyncMono* s : staged) s->StartAsync();
  if (LevelManager::Instance) LevelManager::Instance->LaunchLoadedActions();
  EventManager::Invoke(GameFlowEvents::kClear);
  if (LoaderCanvas::Instance) LoaderCanvas::Instance->HideInner();
  if (DailyRewardsManager::Instance) DailyRewardsManager::Instance->ShowDayRewardPopup(false);
  onLoaded();
  staged.clear();
  scene().FindObjectsOfType(staged, false);
  for (AsyncMono* s : staged) s->LateStartAsync();
  // What the level switches on in play (a bought zone's buildings) finds its physics made ready now, and
  // again once its components have started: a Start that makes bodies (a pool of balls) takes from that room.
  if (vl::GameObject* built = CurrentLevel.Get())
    vl::PhysicsSystem::Of(scene()).ReserveForSwitchedOff(*built);
  reserveAgain_ = true;
  ++levelsBuilt_;
}

void SimpleLevelGenerator::Update() {
  if (!reserveAgain_) return;
  reserveAgain_ = false;
  if (vl::GameObject* built = CurrentLevel.Get())
    vl::PhysicsSystem::Of(scene()).ReserveForSwitchedOff(*built);
}

void SimpleLevelGenerator::Failed(const std::string& error) {
  lastLoadFailed_ = true;
  lastLoadError_ = error;
  // Nobody can press Retry in a headless run: it ends, failed, naming the broken file.
  if (StopWithFatalErrorIfHeadless("Level Load Failed! " + error)) return;
  EventManager::Invoke(GameFlowEvents::kLevelLoadFailed);
}

void SimpleLevelGenerator::OnCleanUp() {
  if (auto* pools = scene().GetSystem<vl::PoolService>()) pools->DespawnAll();
  if (CurrentLevel) scene().Destroy(*CurrentLevel);
  CurrentLevel.Reset();
}

VL_REGISTER(SimpleLevelGenerator) {
  vl::ComponentClass<LevelGeneratorBase>("LevelGeneratorBase").Base<AsyncMono>();
  vl::ComponentClass<SimpleLevelGenerator>("SimpleLevelGenerator")
      .Base<LevelGeneratorBase>()
      .Field("Root", &SimpleLevelGenerator::Root);
}

}  // namespace game
