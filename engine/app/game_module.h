#pragma once
// GameModule: how a game plugs into the application. The application owns the engine and its services;
// the game registers its scenes and reacts to the run's milestones. Nothing in engine/ knows the game.
//
// Order of calls in a run:
//   RegisterScenes -> OnStart -> StartAutoplay (with --autoplay) -> { frame, OnFrame }* -> OnShutdown ->
//   WriteReport (with --report) -> scenes unloaded -> preferences committed -> services released
#include <string>

namespace vl {

class Application;
class Report;

struct AppInfo {
  std::string name = "game";        // program name in messages and --help
  std::string title = "Game";       // window title
  std::string version = "0.0.0";    // --version and the report
  std::string folderName = "game";  // the data folder below $XDG_DATA_HOME or ~/.local/share; its lock file
  std::string commit;               // the commit built from; --version and the report name it when set
};

class GameModule {
 public:
  virtual ~GameModule() = default;

  virtual AppInfo Info() const { return {}; }
  // Registers the game's scenes (Application::RegisterScene) and per-scene setup. Services exist already.
  virtual void RegisterScenes(Application& app) = 0;
  // Everything is ready: open the first scene. The default loads build index 0 when it is registered.
  virtual void OnStart(Application& app);
  // --autoplay: attach the built-in player (a ScriptedInput, button presses). Called after OnStart.
  virtual void StartAutoplay(Application& app) {}
  // After every frame.
  virtual void OnFrame(Application& app) {}
  // The run ends; the scene is still loaded.
  virtual void OnShutdown(Application& app) {}
  // Adds the game's values to the --report summary; the scene is still loaded.
  virtual void WriteReport(Report& report) {}
};

}  // namespace vl
