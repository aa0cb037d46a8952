#include "game/composition/vellmora_module.h"

#include "game/composition/reminders.h"
#include "game/composition/screens_report.h"

#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/app/report.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/layer_names.h"
#include "engine/assets/template_cache.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/clip_cache.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/data_folder.h"
#include "engine/time/timer_service.h"
#include "engine/tween/tween_system.h"
#include "game/composition/meta_report.h"
#include "game/digging/resource_pools.h"
#include "game/digging/vehicle/digging_stats.h"
#include "game/flow/fatal_stop.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/flow/levels_config.h"
#include "game/flow/loader_canvas.h"
#include "game/composition/run_trace.h"
#include "game/economy/skins_manager.h"
#include "game/flow/session_progress.h"
#include "game/ground/config_check.h"
#include "game/ground/configs.h"
#include "game/ground/physics_layers_config.h"
#include "game/ground/sound_config.h"
#include "game/ground/sound_player.h"
#include "game/ground/sound_system.h"
#include "game/ground/tutorial_state.h"
#include "game/ground/vibration_manager.h"
#include "game/economy/coins_spent.h"
#include "game/meta/collection_data.h"
#include "game/meta/sticky_factor.h"
#include "game/services/rate_game_manager.h"
#include "game/persistence/saving_system.h"
#include "game/presentation/autoplay/autoplay_player.h"
#include "game/presentation/autoplay/meta_autoplay.h"
#include "game/presentation/autoplay/zone_autoplay.h"
#include "game/composition/build_commit.h"
#include "game/presentation/base_screen.h"
#include "game/presentation/welcome_back.h"
#include "game/presentation/popups_config.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/sale/income_view.h"
#include "game/sale/sale_stats.h"
#include "game/services/desktop_publisher_services.h"
#include "game/services/publisher_config.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/magnet_power_up.h"
#include "game/upgrades/unlock_handler.h"
#include "game/upgrades/upgrade_stats.h"
#include "game/zones/zone_report.h"

#ifndef VL_VERSION
#define VL_VERSION "0.0.0"
#endif
#ifndef VL_SOURCE_DATA_DIR
#define VL_SOURCE_DATA_DIR ""
#endif
#ifndef VL_INSTALLED_DATA_DIR
#define VL_INSTALLED_DATA_DIR "../share/vellmora"
#endif

namespace game {
namespace {

// The data folder, the first of: $VL_DATA_ROOT; data/ beside the program (a portable folder); the installed
// data, VL_INSTALLED_DATA_DIR relative to the program (bin/../share/vellmora); the source tree's data/ for a
// build run from its build folder; data/ in the working folder. A folder counts when it holds Configs/.
void LocateData() {
  vl::AssetDatabase& db = vl::AssetDatabase::Global();
  if (const char* env = std::getenv("VL_DATA_ROOT"); env && *env) return;  // DefaultRoot took it
  const std::filesystem::path exe = vl::AssetDatabase::ExecutableFolder();
  std::error_code ec;
  const std::filesystem::path candidates[] = {
      exe.empty() ? std::filesystem::path() : exe / "data",
      exe.empty() ? std::filesystem::path() : (exe / VL_INSTALLED_DATA_DIR).lexically_normal(),
      VL_SOURCE_DATA_DIR,
      std::filesystem::current_path(ec) / "data",
  };
  for (const std::filesystem::path& folder : candidates)
    if (!folder.empty() && std::filesystem::is_directory(folder / "Configs", ec)) {
      db.SetRoot(folder);
      return;
    }
}

// A scene that does not build leaves nothing to play: the run ends, failed, with the first error met
// (it names the file and the place) as its reason.
vl::GameObject* BuildFromTemplate(vl::Scene& scene, const std::string& path) {
  vl::LogCapture log;
  vl::GameObject* root = vl::Instantiate(vl::TemplateRef{path}, scene);
  if (root) return root;
  std::string reason;
  for (const vl::LogEntry& e : log.Entries())
    if (e.level == vl::LogLevel::Error) {
      reason = e.text + "; ";
      break;
    }
  reason += "the scene template " + path + " did not build";
  StopWithFatalError(reason);
  return nullptr;
}

// One preload step per file: parsing templates ahead keeps the activation frame short and makes the
// loading bar follow real work.
std::function<void()> Parse(std::string path) {
  return [path] {
    try {
      vl::TemplateCache::Global().Load(path);
    } catch (const vl::DataError& e) {
      vl::LogError(e.what());  // reported again, with its consequence, when it is instantiated
    }
  };
}

// $XDG_CACHE_HOME/vellmora, else ~/.cache/vellmora; empty when neither can be told.
std::filesystem::path SoundCacheFolder(const std::string& folderName) {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / folderName;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / folderName;
  return {};
}

}  // namespace

void VellmoraModule::LoadSounds(vl::Application& app) {
  vl::AudioMixer& mixer = app.audio();
  sounds_ = std::make_unique<SoundSystem>(&mixer);
  SoundPlayer::Initialize(sounds_.get());
  // Nobody hears a silent mixer that records nothing: its clips are described, not made, which keeps a
  // headless start-up free of synthesis.
  SoundSystem::ClipMaker maker;
  if (!mixer.IsSilent() || mixer.IsRecording()) {
    const std::filesystem::path folder = SoundCacheFolder(Info().folderName);
    if (!folder.empty()) clipCache_ = std::make_unique<vl::ClipCache>(folder);
    const int rate = mixer.SampleRate();
    const std::filesystem::path dataRoot = vl::AssetDatabase::Global().root();
    maker = [this, rate, dataRoot](const SoundClipEntry& entry, std::string_view name, std::string& error) {
      return MakeSoundClip(entry, name, rate, dataRoot, clipCache_.get(), error);
    };
  }
  sounds_->Load(ObjectConfig::GetConfig<SoundConfig>(), maker);
  if (clipCache_) {
    vl::Log("sounds: " + std::to_string(clipCache_->hits()) + " clips from the cache in " +
            clipCache_->folder().string() + ", " + std::to_string(clipCache_->misses()) + " synthesised");
    if (!clipCache_->lastError().empty()) vl::LogWarning("sounds: " + clipCache_->lastError());
  }
}

VellmoraModule::VellmoraModule() = default;
VellmoraModule::~VellmoraModule() = default;

vl::AppInfo VellmoraModule::Info() const {
  return {"vellmora", "Vellmora", VL_VERSION, "vellmora", BuildCommit()};
}

void VellmoraModule::RegisterScenes(vl::Application& app) {
  app_ = &app;
  LocateData();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  InstallComponentChecks();
  vl::Engine& engine = app.engine();
  engine.time().targetFrameRate = ConfigHandler::App().TargetFrameRate;
  // Every scene's physics takes the engine's layer table as it is made; templates name layers from it.
  const PhysicsLayersConfig& layers = ObjectConfig::GetConfig<PhysicsLayersConfig>();
  physicsLayers_ = std::make_unique<vl::PhysicsLayers>(layers.resolved);
  engine.Provide<vl::PhysicsLayers>(physicsLayers_.get());
  vl::LayerNames::Global().Set(layers.Layers.names);

  const PublisherConfig& publisher = ObjectConfig::GetConfig<PublisherConfig>();
  publisher_ = std::make_unique<DesktopPublisherServices>(
      app.dataFolder().File("publisher_reports.jsonl"),
      Prefs().GetString("PublisherSampleGroup", publisher.SampleGroup));
  PublisherServices::SetInstance(publisher_.get());
  reminders_ = std::make_unique<GameReminders>(app);
  StickyFactor::ResetCounts();
  BaseScreen::ResetOpenedCounts();
  RateGameManager::ResetCounts();
  ResetCoinsRewarded();
  WelcomeBack::ResetLastShown();

  StartVariableTracking();
  VibrationManager::Init();
  LoadSounds(app);

  SetSalesSource([] {
    const SaleStats sold = CollectSaleStats();
    return SalesSoFar{sold.soldUnits, sold.salesRuns};
  });
  app.AddSceneSetup([](vl::Scene& scene) {
    vl::PhysicsSystem::Of(scene);
    vl::TweenSystem::Of(scene);
    vl::TimerService::Of(scene);
  });

  vl::SceneDefinition loader;
  loader.name = "Loader";
  loader.build = [](vl::Scene& scene) { BuildFromTemplate(scene, "Scenes/Loader.json"); };
  app.RegisterScene(kLoaderScene, std::move(loader));

  vl::SceneDefinition gameScene;
  gameScene.name = "Game";
  gameScene.preload = {Parse("Scenes/Game.json"), [] { ConfigHandler::Levels(); },
                       [] {
                         for (const auto& popup : ConfigHandler::Popups().popups) Parse(popup.path)();
                       },
                       // Read only later in play (the museum after a first win, skins, unlocks): read here,
                       // so that a broken one stops the game at its start, naming the file, not minutes in.
                       [] {
                         ObjectConfig::GetConfig<CollectionsConfig>();
                         ObjectConfig::GetConfig<SkinsConfig>();
                         ObjectConfig::GetConfig<VisualConfig>();
                         ObjectConfig::GetConfig<UnlockConfig>();
                       }};
  gameScene.build = [](vl::Scene& scene) { BuildFromTemplate(scene, "Scenes/Game.json"); };
  app.RegisterScene(kGameScene, std::move(gameScene));
}

void VellmoraModule::OpenLevelDirectly(const std::string& level) {
  // Development: the named level is the only one, and the game scene opens at once (the terms were
  // accepted by whoever runs development builds).
  directLevels_ = std::make_unique<LevelsConfig>();
  auto data = std::make_unique<TemplateLevelData>();
  data->Name = level;
  data->TemplateReference.path = "Levels/" + level + ".json";
  directLevels_->Main.push_back(std::move(data));
  LevelManager::UseLevels(*directLevels_);
  LevelManager::SetLevelIndex(0);
  app_->engine().scenes().LoadScene(kGameScene);
}

void VellmoraModule::OnStart(vl::Application& app) {
  if (!app.options().traceFile.empty()) {
    trace_ = std::make_unique<RunTrace>();
    if (!trace_->Open(app.options().traceFile)) {
      app.Fail("the trace file could not be written");
      app.RequestQuit("no trace file");
      return;
    }
  }
  if (!app.options().level.empty()) {
    if (!vl::AssetDatabase::Global().Exists("Levels/" + app.options().level + ".json")) {
      const std::string reason = "no level " + app.options().level + " in " +
                                 vl::AssetDatabase::Global().root().string() + "/Levels";
      vl::LogError(reason);
      app.Fail(reason);
      app.RequestQuit("unknown level");
      return;
    }
    OpenLevelDirectly(app.options().level);
    return;
  }
  app.engine().scenes().LoadScene(kLoaderScene);
}

void VellmoraModule::StartAutoplay(vl::Application& app) {
  autoplay_ = std::make_unique<AutoplayPlayer>(app.engine(), app.input());
  zoneAutoplay_ = std::make_unique<ZoneAutoplay>(app.engine());
  metaAutoplay_ = std::make_unique<MetaAutoplay>(app.engine());
}

void VellmoraModule::OnFrame(vl::Application& app) {
  if (sounds_) sounds_->Update();
  if (publisher_) publisher_->Tick(app.engine().time().unscaledDeltaTime);
  if (reminders_) reminders_->Tick(app);
  if (autoplay_) autoplay_->Tick();
  if (zoneAutoplay_) zoneAutoplay_->Tick();
  if (metaAutoplay_) metaAutoplay_->Tick();
  if (!session_) session_ = std::make_unique<SessionProgress>();
  session_->Tick(app.engine().time().unscaledTime, CollectSaleStats().coins);  // simulated, popups too
  if (trace_) trace_->Tick(app.engine().time().unscaledTime);  // simulated seconds, as --seconds counts them
  if (!playable_) {
    vl::Scene* scene = app.engine().activeScene();
    auto* generator = scene ? scene->FindObjectOfType<SimpleLevelGenerator>() : nullptr;
    if (generator && generator->levelsBuilt() > 0) {
      playable_ = true;
      generator_ = generator;
      levelsBuilt_ = generator->levelsBuilt();
      app.MarkPlayable();
    }
  }
  // Frames of play are those of a game under way on a level that has settled. Left out of the run's frame
  // figures: a level being built and the frames right after it (its components start, its grids and savers
  // finish), and frames with no game under way (the start screen, results, the move to the next level),
  // where pools fill, popups are made and lists grow on purpose.
  const int built = generator_ ? generator_->levelsBuilt() : 0;
  if (built != levelsBuilt_) {
    settleFrames_ = kSettleFrames;
    Prefs().TopUpSpareKeys();  // keys first written on this level (its first star, an unlock) take no heap
  }
  const bool underWay = GameStateHandler::Instance && GameStateHandler::Instance->IsStarted;
  // A popup on screen stops the world under it (a daily reward, the settings): its frames are no play either.
  if (!playable_ || !underWay || settleFrames_ > 0 || (generator_ && generator_->building()) ||
      Popup::LiveCount() > 0 || BaseScreen::PendingOpens() > 0 ||
      (LoaderCanvas::Instance && LoaderCanvas::Instance->gameObject().activeInHierarchy()))
    app.MarkFrameOutOfPlay();
  if (settleFrames_ > 0) --settleFrames_;
  levelsBuilt_ = built;
}

void VellmoraModule::OnShutdown(vl::Application& app) {
  if (publisher_) publisher_->CancelPending();
  metaAutoplay_.reset();
  zoneAutoplay_.reset();
  autoplay_.reset();  // it detaches from the input, which goes before this module does
  // Coins still pending (a sale run or a gold pickup the quit cut short) are the player's: credited now, as
  // the level's teardown would, so the report and the store say the same.
  if (IncomeView* income = IncomeView::Creditor()) income->GetGain();
  SaveMetaState();
  if (SavingSystem::Instance) SavingSystem::Instance->SaveAndFlush();  // quitting is the last chance to save
  // The mixer goes with the application's services; what plays on it goes first.
  if (SoundPlayer::soundSystem() == sounds_.get()) SoundPlayer::Initialize(nullptr);
  sounds_.reset();
}

void VellmoraModule::WriteReport(vl::Report& report) {
  report.Set("dataRoot", vl::AssetDatabase::Global().root().string());
  report.Set("levelIndex", LevelManager::LevelIndex());
  report.Set("realLevelIndex", LevelManager::LastOpenedLevelIndex());
  report.Set("licenseAccepted", Prefs().GetInt("LicenseAccept", 0) != 0);
  vl::Scene* scene = app_ ? app_->engine().activeScene() : nullptr;
  auto* generator = scene ? scene->FindObjectOfType<SimpleLevelGenerator>() : nullptr;
  report.Set("levelsBuilt", generator ? generator->levelsBuilt() : 0);
  report.Set("gameStarted", GameStateHandler::Instance != nullptr && GameStateHandler::Instance->IsStarted);
  report.Set("level", LevelManager::CurrentLevelData ? LevelManager::CurrentLevelData->Name : std::string());
  WriteScreensReport(report);
  if (reminders_) reminders_->Write(report);
  vl::Report& played = report.Object("soundsPlayed");
  SoundPlayer::ForEachPlayed([&](std::string_view name, int count) { played.Set(name, count); });
  report.Set("loopsStarted", SoundPlayer::loopsStarted());
  report.Set("hapticsRequested", VibrationManager::hapticsRequested());
  report.Set("magnetActivations", MagnetPowerUp::activations());
  if (autoplay_) report.Set("autoplayGamesStarted", autoplay_->gamesStarted());
  if (publisher_) report.Set("interstitialsRequested", publisher_->interstitialsRequested());

  const DiggingStats dig = CollectDiggingStats();
  report.Set("initCells", dig.initCells);
  report.Set("removedCells", dig.removedCells);
  report.Set("piecesLive", dig.piecesLive);
  report.Set("shovelCount", dig.shovelCount);
  report.Set("storageFilled", dig.storageFilled);
  report.Set("storageUnlocked", dig.storageUnlocked);
  report.Set("storageCells", dig.storageCells);
  if (MeshParticlesPool::Instance && MeshParticleDummyPool::Instance) {
    vl::Report& peaks = report.Object("poolPeaks");  // most out at once in the current level
    peaks.Set("pieces", MeshParticlesPool::Instance->peakOut());
    peaks.Set("units", MeshParticleDummyPool::Instance->peakOut());
  }

  const SaleStats sale = CollectSaleStats();
  report.Set("coinsEarned", sale.coins);  // paid out by sales in this run
  const Currency* coins = CurrencyAssets::Find("Coins");
  report.Set("coinsBalance", coins ? coins->Count() : 0);  // what the player holds at the end
  report.Set("soldUnits", sale.soldUnits);
  report.Set("salesRuns", sale.salesRuns);
  WriteZonesReport(report, scene);

  const UpgradeStats upgrades = CollectUpgradeStats();
  vl::Report& levels = report.Object("upgrades");
  for (const auto& [name, level] : StoredUpgradeLevels()) levels.Set(name, level);
  report.Set("upgradesBought", upgrades.purchases + upgrades.freePurchases);
  report.Set("firstUpgradeAtLoad", upgrades.firstUpgradeAtLoad);
  report.Set("firstUpgradeAtSalesRun", upgrades.firstUpgradeAtSalesRun);
  report.Set("tutorialState", TutorialState::Get());
  report.Set("unlocksOpened", UnlockHandler::Instance().OpenedCount());
  report.Set("skinSelected", SkinsManager::ShownSkin());
  vl::Report& pacing = report.Object("pacing");
  if (session_) session_->Write(report, pacing);
  // In full loads of a new vehicle: the first vehicle upgrade should be bought within three.
  pacing.Set("firstUpgradeAtLoad", upgrades.firstUpgradeAtLoad);
  WriteMetaReport(report);

  if (const SavingSystem* saving = SavingSystem::Instance) {
    vl::Report& snapshot = report.Object("snapshot");
    snapshot.Set("saves", saving->stats().saves);
    snapshot.Set("bytes", saving->stats().bytes);
    snapshot.Set("entities", saving->stats().entities);
    snapshot.Set("restored", saving->stats().restored);
    snapshot.Set("fresh", saving->stats().fresh);
    snapshot.Set("loadFailures", saving->stats().loadFailures);
    snapshot.Set("maxSaveMs", saving->stats().maxSaveMs);  // main-thread cost of the longest save
  }
}

}  // namespace game
