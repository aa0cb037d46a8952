#pragma once
// Application: one run of the game. Owns the engine and the services it provides to it, the window (or
// none), and the frame loop; a GameModule plugs the game in.
//
// Windowed: a 1280x720 resizable window with an OpenGL 3.3 context and Dear ImGui, drawn at
// Time::targetFrameRate (vsync where the driver grants it, else a sleep); the game itself steps whole frames
// of 1/60 s as the wall time makes them due (FramePacer), so it plays as headless does. SDL events fed to ImGui,
// the UI and the input module. Window focus and minimising reach the scene as OnApplicationFocus and
// OnApplicationPause; losing focus, pausing and quitting commit the preferences store.
// Headless: no window, no audio device (a silent mixer), the null renderer, and frames of a fixed
// kHeadlessFrameSeconds as fast as possible; SIGTERM and SIGINT end the run as a quit does (final save,
// report); SDL is not started at all unless a screenshot is asked for,
// which renders into a hidden window on SDL's offscreen driver. A headless run draws no frame but the one
// it saves, and paints no texture unless it saves a picture (--draw-every-frame draws every frame).
//
// Services provided to the engine (Engine::Get<T>()): Application, PreferencesStore, DataFolder, Input,
// Haptics, AudioMixer, Renderer, RenderWindow (windowed or screenshot runs), TemplateLoader, UiContext,
// FrameLoop. Every active scene gets the render system, the template loader's pump and the UI system (at
// activation for scenes registered with RegisterScene, which then run the game's per-scene setups, else at
// the start of their first frame).
#include <SDL2/SDL_events.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/frame_stats.h"
#include "engine/app/game_module.h"
#include "engine/app/report.h"
#include "engine/core/engine.h"
#include "engine/time/frame_jitter.h"
#include "engine/time/frame_loop.h"
#include "engine/time/frame_pacer.h"

namespace vl {

class AudioMixer;
class DataFolder;
class DataFolderLock;
class DesktopHaptics;
class Haptics;
class ImGuiLayer;
class Input;
class PreferencesStore;
class RenderWindow;
class Renderer;
class Scene;
class TemplateLoader;
class UiContext;
struct SceneDefinition;

class Application {
 public:
  static constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;  // real seconds per headless frame

  Application(AppOptions options, GameModule& game);
  ~Application();  // finishes the run if Finish was not called
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // ---- The run -------------------------------------------------------------------------------------------
  // Start, frames until ShouldStop, Finish; a failure inside a frame (a fatal data error) is logged, shown,
  // and ends the run with status 1. Returns the exit status.
  int Run();
  // Seeds the process's RandomSource with the run's seed, opens the data folder and the preferences, starts
  // SDL, the window, renderer, ImGui, audio and input as the mode needs, then RegisterScenes, OnStart and
  // (with --autoplay) StartAutoplay. False, with error set and logged, when the run cannot start.
  bool Start(std::string& error);
  // One displayed frame: the game frames due (one headless; in a window those the wall time asks for, a few
  // at most), drawn after the last of them, then the pause that paces a window.
  void Frame();
  bool ShouldStop();  // the game or the window asked to quit, or --frames, --seconds or the safety limit
  // Ends the run: OnShutdown, the report and the screenshot, scenes unloaded, the store committed, services
  // released in reverse order. Returns the exit status (1 when the report or screenshot could not be
  // written or the run failed). Calling it again returns the same status.
  int Finish();

  // What the frame does with each SDL event: ImGui, window focus and minimise, quit, the UI's claim on the
  // pointer, then the input module. Tests pass made-up events here.
  void HandleEvent(const SDL_Event& event);

  // ---- For the game --------------------------------------------------------------------------------------
  // Registers a scene; at each activation the engine's systems are installed before definition.build runs.
  void RegisterScene(int buildIndex, SceneDefinition definition);
  // Runs on every scene as it becomes active, after the engine's systems (physics worlds, game systems).
  void AddSceneSetup(std::function<void(Scene&)> setup);
  // The game is playable from this frame: records startupMs (process start to now) the first time.
  void MarkPlayable();
  // This frame is no frame of play (a level loading, no game under way): the report's frame times and
  // allocation figures leave it out and count it as framesOutOfPlay.
  void MarkFrameOutOfPlay() { outOfPlay_ = true; }
  const RunFrameStats& frameStats() const { return frameStats_; }  // the run's figures so far
  void RequestQuit(std::string reason = "quit");                   // ends the run after this frame
  // F11 and Alt+Enter: desktop fullscreen on or off (windowed runs; headless ones have no window to show).
  void ToggleFullscreen();
  // Real seconds per headless frame (default kHeadlessFrameSeconds); 0.02 gives one fixed step a frame.
  void SetHeadlessFrameSeconds(double seconds);
  // Marks the run failed (exit status 1) with a reason for the report; does not stop it.
  void Fail(const std::string& reason);
  // A failure the game cannot run past, met where no exception reaches Run (a routine, a callback): logs
  // it as an error and marks the run failed. Headless, the run ends after this frame; windowed, a plain
  // panel shows the message over the scene, the world stops, and its Exit button ends the run.
  void FatalStop(const std::string& message);

  Engine& engine() { return engine_; }
  const AppOptions& options() const { return options_; }
  const AppInfo& info() const { return info_; }
  bool headless() const { return options_.headless; }
  uint64_t seed() const { return seed_; }
  std::optional<double> startupMs() const { return startupMs_; }
  const std::string& exitReason() const { return exitReason_; }
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }

  Input& input() { return *input_; }
  Haptics& haptics();
  AudioMixer& audio() { return *audio_; }
  Renderer& renderer() { return *renderer_; }
  RenderWindow* window() { return window_.get(); }  // null in headless runs without a screenshot
  PreferencesStore& preferences() { return *preferences_; }
  const DataFolder& dataFolder() const { return *dataFolder_; }
  TemplateLoader& templates() { return *templates_; }
  UiContext& ui() { return *ui_; }
  FrameLoop& frameLoop() { return loop_; }

 private:
  void InstallSystems(Scene& scene);
  void InstallStopSignals();  // headless runs: SIGTERM and SIGINT quit cleanly
  void RestoreStopSignals();
  void PollInput();
  void RenderFrame();
  bool IsLastPlannedFrame() const;  // the frame about to run is the last of --frames or --seconds
  const char* DueStopReason() const;  // why the run should end now ("quit", "frames"...), or null
  // Whole game frames to run in this call: one headless, else what the wall time since the last call (or
  // --frame-jitter's made-up time) makes due; waits in a window until at least one is.
  int FramesDue();
  void DrawFinalFrame();
  void SetFocus(bool focused);
  void SaveWindowPlacement();  // windowed runs: the window's place, size and fullscreen into the store
  void SetPaused(bool paused);
  void CommitPreferences();
  bool WriteReportFile(const Report& report);
  void ReleaseServices();
  void ShowFatal(const std::string& message);         // a platform message box, windowed runs only
  void ShowFatalAndWait(const std::string& message);  // the fatal panel in a scene of its own, until Exit
  double ReportedAllocationsPerFrame() const;

  AppOptions options_;
  GameModule& game_;
  AppInfo info_;
  Engine engine_;
  FrameLoop loop_;
  uint64_t seed_ = 0;

  std::unique_ptr<DataFolder> dataFolder_;
  std::unique_ptr<DataFolderLock> folderLock_;  // one running game per data folder
  std::unique_ptr<PreferencesStore> preferences_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<DesktopHaptics> haptics_;
  std::unique_ptr<AudioMixer> audio_;
  std::unique_ptr<RenderWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::unique_ptr<TemplateLoader> templates_;
  std::unique_ptr<UiContext> ui_;
  std::vector<std::function<void(Scene&)>> sceneSetups_;

  bool started_ = false;
  bool gameRegistered_ = false;
  bool fatalShown_ = false;  // FatalStop's panel is up  // Start reached the game's RegisterScenes
  bool finished_ = false;
  bool sdlEvents_ = false;   // SDL's event queue runs (windowed, or headless with a video subsystem)
  bool pollEvents_ = false;  // the frame reads it (windowed only: headless runs stay deterministic)
  uint32_t sdlSubsystems_ = 0;
  bool focused_ = true;
  bool paused_ = false;
  bool failed_ = false;
  bool verboseBefore_ = false;
  bool signalsInstalled_ = false;
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};  // the log's verbosity before this run set its own
  int exitStatus_ = 0;
  std::string exitReason_;
  std::string failure_;
  std::optional<double> startupMs_;
  int64_t playableFrame_ = -1;

  std::chrono::steady_clock::time_point lastFrame_{};
  FramePacer pacer_;
  std::optional<FrameJitter> jitter_;  // --frame-jitter
  int64_t drawnFrames_ = 0;            // frames whose render phase ran
  std::chrono::steady_clock::time_point startedAt_{};
  double headlessFrameSeconds_ = kHeadlessFrameSeconds;
  double frameSeconds_ = kHeadlessFrameSeconds;  // real seconds of the frame being run
  uint64_t rendererFramesAtStart_ = 0;
  bool drawThisFrame_ = true;
  int64_t drawnFrame_ = -1;  // the last frame whose render phase ran

  // Allocation counts after each of the last frames, to report a steady-state allocations-per-frame figure.
  RunFrameStats frameStats_;
  bool outOfPlay_ = false;  // set by the game during the frame
  // VL_ALLOC_TRACE in the environment: the call stacks of every warm frame's allocations go to stderr (its
  // value, when a number, is the most allocations of a frame whose stacks are written: 1000 skips the saves).
  bool traceAllocations_ = std::getenv("VL_ALLOC_TRACE") != nullptr;
  static constexpr size_t kAllocationWindow = 120;
  std::array<uint64_t, kAllocationWindow + 1> allocationRing_{};
  int64_t allocationSamples_ = 0;
};

// The whole program: parses argv, handles --help, --version and usage errors (status 2), then runs.
int RunApplication(int argc, char** argv, GameModule& game);

}  // namespace vl
