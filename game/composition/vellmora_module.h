#pragma once
// The game as the application runs it: its scenes (0: the loader, 1: the game), the outside services, the
// sounds, the built-in player and the run's report.
#include <memory>

#include "engine/app/game_module.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_layers.h"

namespace vl {
class ClipCache;
}

namespace game {

class AutoplayPlayer;
class DesktopPublisherServices;
class LevelsConfig;
class SimpleLevelGenerator;
class GameReminders;
class RunTrace;
class SessionProgress;
class SoundSystem;
class MetaAutoplay;
class ZoneAutoplay;

class VellmoraModule final : public vl::GameModule {
 public:
  static constexpr int kLoaderScene = 0;
  static constexpr int kGameScene = 1;

  VellmoraModule();
  ~VellmoraModule() override;

  vl::AppInfo Info() const override;
  void RegisterScenes(vl::Application& app) override;
  void OnStart(vl::Application& app) override;
  void StartAutoplay(vl::Application& app) override;
  void OnFrame(vl::Application& app) override;
  void OnShutdown(vl::Application& app) override;
  void WriteReport(vl::Report& report) override;

 private:
  void OpenLevelDirectly(const std::string& level);
  void LoadSounds(vl::Application& app);
  std::unique_ptr<DesktopPublisherServices> publisher_;
  std::unique_ptr<vl::ClipCache> clipCache_;  // synthesised clips kept between runs
  std::unique_ptr<SoundSystem> sounds_;       // on the application's mixer: released at shutdown
  std::unique_ptr<vl::PhysicsLayers> physicsLayers_;  // provided to the engine for every scene
  std::unique_ptr<AutoplayPlayer> autoplay_;
  std::unique_ptr<ZoneAutoplay> zoneAutoplay_;
  std::unique_ptr<MetaAutoplay> metaAutoplay_;
  std::unique_ptr<GameReminders> reminders_;
  std::unique_ptr<SessionProgress> session_;
  std::unique_ptr<RunTrace> trace_;  // --trace
  std::unique_ptr<LevelsConfig> directLevels_;  // --level: the one level played instead of the asset's
  vl::Application* app_ = nullptr;
  bool playable_ = false;
  vl::Ref<SimpleLevelGenerator> generator_;  // found when the game first becomes playable
  int levelsBuilt_ = 0;                      // as of the last frame: a change means that frame built one
  static constexpr int kSettleFrames = 30;   // half a second after a build still belongs to the level's load
  int settleFrames_ = 0;
};

}  // namespace game
