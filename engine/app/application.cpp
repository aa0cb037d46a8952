#include "engine/app/application.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cassert>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/app/fatal_panel.h"
#include "engine/app/imgui_layer.h"
#include "engine/app/window_prefs.h"
#include "engine/assets/template_cache.h"
#include "engine/assets/template_loader.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/data_node.h"
#include "engine/core/fatal_error.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/core/scene.h"
#include "engine/input/desktop_haptics.h"
#include "engine/input/input.h"
#include "engine/render/components/render_system.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_window.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/data_folder_lock.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_system.h"

namespace vl {
namespace {

using Clock = std::chrono::steady_clock;

// Taken during static initialisation, before main: "process start" for startupMs. It misses only the
// dynamic loader's work, a few milliseconds at most.
const Clock::time_point kProcessStart = Clock::now();

double SecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device() ^
         static_cast<uint64_t>(Clock::now().time_since_epoch().count());
}

// The signal that asks a headless run to end (0: none). Set by the handler, read by the frame loop.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) { g_stopSignal = signal; }

// Whether the data folder holds anything of a player's besides the preferences store and the lock: a saved
// snapshot, the service logs. An empty store file there is then a store that lost its content.
bool HoldsOtherSaves(const std::filesystem::path& folder, const std::string& lockName) {
  const std::string store(PreferencesStore::kFileName);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == lockName || name.starts_with(store)) continue;
    return true;
  }
  return false;
}

bool VideoDriverAskedFor(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && driver == asked;
}

}  // namespace

// =============================================== GameModule ================================================

void GameModule::OnStart(Application& app) {
  if (app.engine().scenes().IsRegistered(0)) app.engine().scenes().LoadScene(0);
}

// =============================================== Set-up ===================================================

Application::Application(AppOptions options, GameModule& game)
    : options_(std::move(options)), game_(game), info_(game.Info()), loop_(engine_) {}

Application::~Application() { Finish(); }

Haptics& Application::haptics() { return *haptics_; }

bool Application::Start(std::string& error) {
  if (started_) return true;
  started_ = true;
  if (options_.quiet) SetLogEchoToStderr(false);
  verboseBefore_ = LogVerbose();
  if (options_.verbose) SetLogVerbose(true);
  const auto fail = [&](std::string message) {
    error = std::move(message);
    LogError(error);
    Fail(error);
    return false;
  };
  seed_ = options_.seed ? *options_.seed : FreshSeed();
  RandomSource::Global().Seed(seed_);  // every random draw of the game follows the run's seed
  if (options_.frameJitter > 0.0) jitter_.emplace(seed_, options_.frameJitter);
  if (options_.clockOffset) {
    engine_.SetWallClock(std::make_unique<OffsetWallClock>(*options_.clockOffset));
    Log(fmt::format("the wall clock runs {:+g} s off the real one", *options_.clockOffset));
  }
  if (headless()) {
    // Headless runs compress time: the wall clock moves with the simulated seconds, so idle buildings
    // produce during an autoplay session as they would while a person plays it.
    const DateTicks start = engine_.wallClock().UtcNow();
    const int localOffset = engine_.wallClock().LocalOffsetSeconds();
    engine_.SetWallClock(
        std::make_unique<SimulatedWallClock>(start, engine_.time().unscaledTime, localOffset));
  }

  // The player's data first: nothing else is worth starting without it.
  DataFolderResult folder = DataFolder::Open(options_.dataDir, info_.folderName);
  if (!folder.ok()) return fail(fmt::format("data folder: {}", folder.error));
  dataFolder_ = std::make_unique<DataFolder>(*folder.folder);
  DataFolderLock::Result lock = DataFolderLock::Acquire(dataFolder_->path(), info_.folderName + ".lock");
  if (lock.status == DataFolderLock::Status::InUse || lock.status == DataFolderLock::Status::Refused)
    return fail(lock.error);
  if (lock.status == DataFolderLock::Status::Unlocked) LogWarning(lock.error);
  folderLock_ = std::move(lock.lock);
  const std::filesystem::path prefsFile = dataFolder_->File(PreferencesStore::kFileName);
  PreferencesOpenResult prefs =
      PreferencesStore::Open(prefsFile, PreferencesStore::OpenMode::ReadWrite,
                             HoldsOtherSaves(dataFolder_->path(), info_.folderName + ".lock")
                                 ? PreferencesStore::EmptyFile::IsDamaged
                                 : PreferencesStore::EmptyFile::IsNew);
  if (prefs.ok()) {
    preferences_ = std::move(prefs.store);
  } else {
    // The player's progress is still worth showing when it cannot be written (a read-only folder): the
    // game plays on it, and says that nothing of this run is kept.
    std::error_code ec;
    PreferencesOpenResult reader;
    if (std::filesystem::exists(prefsFile, ec))
      reader = PreferencesStore::Open(prefsFile, PreferencesStore::OpenMode::ReadOnly);
    if (reader.ok()) {
      LogWarning(fmt::format("preferences: {}; progress is read from it, but nothing this run does is saved",
                             prefs.error));
      preferences_ = std::move(reader.store);
    } else {
      LogError(fmt::format("preferences: {}; this run keeps its preferences in memory only", prefs.error));
      preferences_ = PreferencesStore::OpenInMemory();
    }
    preferences_->KeepChangesInMemory();
  }

  // SDL: windowed runs use events, controllers and video; headless runs touch SDL only for a screenshot,
  // so they work where no display (or no SDL video at all) is available.
  const bool wantsWindow = !headless() || !options_.screenshotFile.empty();
  if (!headless()) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
      sdlSubsystems_ |= SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    } else {
      LogWarning(fmt::format("input: game controllers are not available: {}", SDL_GetError()));
      if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) sdlSubsystems_ |= SDL_INIT_EVENTS;
    }
    pollEvents_ = true;
  }
  if (wantsWindow) {
    if (headless() && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    RenderWindowOptions w;
    w.title = info_.title;
    w.width = 1280;
    w.height = 720;
    if (!headless()) {
      // As the last run left it, fitted to the displays there are now; the command line overrides.
      WindowPlacement place = LoadWindowPlacement(*preferences_).value_or(WindowPlacement{});
      if (options_.window) {
        place.size = {options_.window->width, options_.window->height};
        place.fullscreen = false;
      }
      if (options_.fullscreen) place.fullscreen = true;
      w.position = place.position;
      w.width = place.size.x;
      w.height = place.size.y;
      w.fullscreen = place.fullscreen;
      w.fitToDisplays = true;
    } else if (options_.window) {  // a headless screenshot at that size
      w.width = options_.window->width;
      w.height = options_.window->height;
    }
    w.vsync = !headless();
    w.hidden = headless();
    w.resizable = true;
    std::string windowError;
    window_ = RenderWindow::Create(w, windowError);
    if (!window_) {
      return fail(headless() ? fmt::format("screenshot: no OpenGL context to render into: {}", windowError)
                             : fmt::format("{}; run with --headless to play without a window", windowError));
    }
    if (!headless() && window_->videoDriver() == "offscreen" && !VideoDriverAskedFor("offscreen"))
      return fail(
          fmt::format("there is no display to open a window on; run \"{} --headless --autoplay\" to "
                      "watch the game play itself without one",
                      info_.name));
    sdlEvents_ = true;
    std::string rendererError;
    std::unique_ptr<GlRenderer> gl = GlRenderer::Create(*window_, rendererError);
    if (!gl) return fail(rendererError);
    if (!options_.screenshotFile.empty()) gl->SetKeepLastFrame(true);
    renderer_ = std::move(gl);
    std::string imguiError;
    imgui_ = ImGuiLayer::CreateForWindow(window_->sdlWindow(), window_->glContext(), imguiError);
    if (!imgui_) return fail(imguiError);
  } else {
    renderer_ = std::make_unique<NullRenderer>();
    // Nobody sees a texture of this run: the ground's paint is left out (nothing of the game reads it).
    renderer_->SetTexturesShown(options_.drawEveryFrame);
  }

  AudioMixerDef audio;
  audio.silent = headless();
  audio_ = std::make_unique<AudioMixer>(audio);
  if (!options_.audioOutFile.empty()) {
    std::string audioError;
    if (!audio_->StartRecording(options_.audioOutFile, audioError)) return fail(audioError);
    Log(fmt::format("audio: writing the mix to {} at {} Hz", options_.audioOutFile, audio_->SampleRate()));
  }
  input_ = std::make_unique<Input>();
  input_->AddDefaultBindings();
  if (sdlSubsystems_ & SDL_INIT_GAMECONTROLLER) input_->OpenConnectedControllers();
  haptics_ = std::make_unique<DesktopHaptics>(*input_);
  TemplateLoader::Options loaderOptions;
  // Loads land in a fixed frame in a window too (the work is done in the frame after the request), so that
  // a window plays the frames a headless run plays: a thread would deliver when the machine allows.
  loaderOptions.threaded = false;
  templates_ = std::make_unique<TemplateLoader>(TemplateCache::Global(), engine_.time(), loaderOptions);
  ui_ = std::make_unique<UiContext>();
  if (imgui_) ui_->SetFont(imgui_->font());
  if (window_) ui_->SetWindowSize(window_->windowSize());

  engine_.Provide<Application>(this);
  engine_.Provide<DataFolder>(dataFolder_.get());
  engine_.Provide<PreferencesStore>(preferences_.get());
  engine_.Provide<Input>(input_.get());
  engine_.Provide<Haptics>(haptics_.get());
  engine_.Provide<AudioMixer>(audio_.get());
  engine_.Provide<Renderer>(renderer_.get());
  if (window_) engine_.Provide<RenderWindow>(window_.get());
  engine_.Provide<TemplateLoader>(templates_.get());
  engine_.Provide<UiContext>(ui_.get());
  engine_.Provide<FrameLoop>(&loop_);
  loop_.pollInput = [this] { PollInput(); };
  loop_.render = [this] { RenderFrame(); };

  Log(fmt::format("{} {}: {}, {} renderer{}, data folder {}, seed {}", info_.name, info_.version,
                  headless() ? "headless" : "windowed", renderer_->name(),
                  window_ ? fmt::format(" on {} ({})", window_->videoDriver(), window_->glVersion()) : "",
                  dataFolder_->path().string(), seed_));

  if (headless()) InstallStopSignals();
  gameRegistered_ = true;
  game_.RegisterScenes(*this);
  game_.OnStart(*this);
  if (options_.autoplay) game_.StartAutoplay(*this);
  lastFrame_ = startedAt_ = Clock::now();
  return true;
}

void Application::RegisterScene(int buildIndex, SceneDefinition definition) {
  auto build = std::move(definition.build);
  definition.build = [this, build = std::move(build)](Scene& scene) {
    InstallSystems(scene);
    for (const auto& setup : sceneSetups_) setup(scene);
    if (build) build(scene);
  };
  engine_.scenes().Register(buildIndex, std::move(definition));
}

void Application::AddSceneSetup(std::function<void(Scene&)> setup) {
  sceneSetups_.push_back(std::move(setup));
}

void Application::InstallSystems(Scene& scene) {
  // Idempotent: it also runs at the start of every frame for scenes made some other way (CreateScene).
  RenderSystem::Ensure(scene);
  if (templates_ && !scene.GetSystem<TemplateLoaderPump>())
    scene.AddSystem(std::make_unique<TemplateLoaderPump>(*templates_));
  UiSystem::Of(scene);
}

// =============================================== Frames ====================================================

int Application::Run() {
  std::string error;
  try {
    if (Start(error)) {
      while (!ShouldStop()) Frame();
    } else {
      // The log has said it already unless --quiet silenced it; a failed start is always said.
      if (options_.quiet) std::fprintf(stderr, "%s: %s\n", info_.name.c_str(), error.c_str());
      ShowFatal(error);
    }
  } catch (const FatalError& e) {
    // Already logged where it was raised. The fixed message says what; the detail names the file and place.
    const std::string reason = e.detail().empty() ? e.what() : fmt::format("{} ({})", e.what(), e.detail());
    Fail(reason);
    ShowFatalAndWait(reason);
  } catch (const DataError& e) {
    LogError(e.what());
    Fail(e.what());
    ShowFatalAndWait(e.what());
  } catch (const std::exception& e) {
    const std::string message = fmt::format("unexpected error: {}", e.what());
    LogError(message);
    Fail(message);
    ShowFatalAndWait(message);
  }
  return Finish();
}

void Application::Frame() {
  assert(started_ && !finished_ && renderer_ && "Frame needs a started, unfinished run");
  const Clock::time_point start = Clock::now();
  const int frames = FramesDue();
  rendererFramesAtStart_ = renderer_->frameCount();
  outOfPlay_ = false;
  if (traceAllocations_) BeginAllocationTrace();
  for (int i = 0; i < frames; ++i) {
    if (i > 0 && DueStopReason()) break;  // a quit or the run's limit between caught-up frames
    const bool last = i + 1 == frames || IsLastPlannedFrame();
    // Frames caught up after a slow one are not drawn: only the state after them is shown. A headless run
    // draws nothing nobody sees: no frame at all, or with a screenshot the last one only (the batches and
    // the UI layout are made then; painted textures upload what every frame before painted). Drawing every
    // frame through the software GL would make the run many times slower and its frame times a measure of
    // drawing. None of it changes the game: --draw-every-frame shows it.
    drawThisFrame_ = last && (!headless() || options_.drawEveryFrame ||
                              (!options_.screenshotFile.empty() && IsLastPlannedFrame()));
    loop_.drawing = drawThisFrame_;
    loop_.Tick(frameSeconds_);
    if (drawThisFrame_) {
      drawnFrame_ = engine_.time().frameCount;
      ++drawnFrames_;
    }
    const double unscaled = engine_.time().unscaledDeltaTime;
    preferences_->Tick(unscaled);
    audio_->Update(unscaled);
    haptics_->Update(static_cast<float>(unscaled));
    game_.OnFrame(*this);
    if (last) break;
  }

  allocationRing_[static_cast<size_t>(allocationSamples_) % allocationRing_.size()] = AllocationCount();
  ++allocationSamples_;
  // The frame's CPU time: everything but the pause that paces a window.
  frameStats_.Record(SecondsBetween(start, Clock::now()) * 1000.0, ThreadAllocationCount(), outOfPlay_);
  if (traceAllocations_)
    EndAllocationTrace(!outOfPlay_ && frameStats_.frames() > RunFrameStats::kWarmUpFrames,
                       frameStats_.frames() - 1, std::atoi(std::getenv("VL_ALLOC_TRACE")));

  // Vsync paces the frame where the driver grants it at the display's rate; a sleep covers the rest (no
  // vsync, a faster display than the target). --frame-jitter stretches a window's frame as load would.
  if (headless()) return;
  const int target = engine_.time().targetFrameRate;
  double length = target > 0 ? 1.0 / target : 0.0;
  if (jitter_) length = std::max(length, jitter_->NextFrameSeconds());
  const double left = length - SecondsBetween(start, Clock::now());
  if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

int Application::FramesDue() {
  if (headless() && !jitter_) {
    frameSeconds_ = headlessFrameSeconds_;
    return 1;
  }
  // The game steps whole frames of 1/60 s whatever the wall time between calls; the pacer says how many.
  frameSeconds_ = FramePacer::kFrameSeconds;
  if (engine_.time().frameCount == 0) {
    lastFrame_ = Clock::now();
    return 1;
  }
  for (;;) {
    double wall = 0.0;
    if (headless()) {
      wall = jitter_->NextFrameSeconds();
    } else {
      const Clock::time_point now = Clock::now();
      wall = SecondsBetween(lastFrame_, now);
      lastFrame_ = now;
    }
    if (const int due = pacer_.Advance(wall); due > 0) return due;
    // Early (a display faster than 60 Hz, a short sleep): wait for the frame that is due next.
    if (!headless()) SDL_Delay(std::max<Uint32>(1, static_cast<Uint32>(pacer_.SecondsToNextFrame() * 1000.0)));
  }
}

void Application::InstallStopSignals() {
  // SIGTERM and SIGINT end a headless run as a quit does: the frame ends, then the final save and the
  // report. A second signal is not caught (SA_RESETHAND): it ends a run stuck in its shutdown.
  g_stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  signalsInstalled_ = sigaction(SIGTERM, &action, &previousTerm_) == 0;
  signalsInstalled_ = sigaction(SIGINT, &action, &previousInt_) == 0 && signalsInstalled_;
}

void Application::RestoreStopSignals() {
  if (!signalsInstalled_) return;
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGINT, &previousInt_, nullptr);
  signalsInstalled_ = false;
}

bool Application::IsLastPlannedFrame() const {
  const Time& t = engine_.time();
  if (options_.frames && t.frameCount + 1 >= *options_.frames) return true;
  const double after = t.unscaledTime + std::min(frameSeconds_, t.maximumDeltaTime) + 1e-9;
  if (options_.seconds && after >= *options_.seconds) return true;
  return !options_.frames && !options_.seconds && after >= kHeadlessSafetyLimitSeconds;
}

void Application::DrawFinalFrame() {
  // The run ended on a frame that was not drawn (the game quit, a failure): draw the state it ended in.
  if (!renderer_ || !window_ || drawnFrame_ == engine_.time().frameCount) return;
  rendererFramesAtStart_ = renderer_->frameCount();
  drawThisFrame_ = true;
  if (imgui_ && !imgui_->inFrame()) imgui_->NewFrame(frameSeconds_);
  ui_->SetDrawing(imgui_ && imgui_->inFrame());
  if (Scene* scene = engine_.activeScene()) {
    InstallSystems(*scene);
    scene->RunRender(engine_.time());
  }
  RenderFrame();
  drawnFrame_ = engine_.time().frameCount;
}

const char* Application::DueStopReason() const {
  if (engine_.quitRequested()) return "quit";
  if (failed_ && !started_) return "error";
  const Time& t = engine_.time();
  if (options_.frames && t.frameCount >= *options_.frames) return "frames";
  // The small tolerance lets 60 frames of 1/60 s count as one second despite rounding.
  if (options_.seconds && t.unscaledTime + 1e-9 >= *options_.seconds) return "seconds";
  if (headless() && !options_.frames && !options_.seconds &&
      t.unscaledTime + 1e-9 >= kHeadlessSafetyLimitSeconds)
    return "safety limit";
  return nullptr;
}

bool Application::ShouldStop() {
  if (const int signal = g_stopSignal; signal != 0 && signalsInstalled_) {
    g_stopSignal = 0;
    Log(fmt::format("{}: ending the run", signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    RequestQuit(signal == SIGTERM ? "SIGTERM" : "SIGINT");
  }
  const char* reason = DueStopReason();
  if (!reason) return false;
  const std::string_view why(reason);
  if (why == "safety limit")
    LogWarning(
        fmt::format("headless: stopping at the safety limit of {:g} simulated seconds (use --frames or "
                    "--seconds to choose the length of a run)",
                    kHeadlessSafetyLimitSeconds));
  // A quit keeps the reason it was asked with; the limits name themselves.
  if (why != "quit" && why != "error") exitReason_ = reason;
  if (exitReason_.empty()) exitReason_ = reason;
  return true;
}

void Application::PollInput() {
  Scene* scene = engine_.activeScene();
  if (scene) InstallSystems(*scene);
  UiSystem* ui = scene ? scene->GetSystem<UiSystem>() : nullptr;

  // A scripted press lands where the mouse already is: tell the input module beforehand whether that is on
  // the UI, so it does not start the joystick. Real presses are checked one by one in HandleEvent. Only a
  // press reads the flag, so the UI is laid out for it only when one is due (a layout walks every UI object).
  if (input_->ScriptPressesMouseNext())
    input_->SetPointerCapturedByUi(ui && ui->IsPointerOverUi(input_->MousePosition()));
  input_->BeginFrame();
  if (pollEvents_) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
  } else if (sdlEvents_) {
    SDL_PumpEvents();  // a headless run's hidden window: keep SDL's queue empty, ignore what is in it
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  if (window_) ui_->SetWindowSize(window_->windowSize());
  if (imgui_ && drawThisFrame_) imgui_->NewFrame(frameSeconds_);
  ui_->SetDrawing(imgui_ && imgui_->inFrame());

  UiPointer pointer{input_->MousePosition(), input_->MouseDown(), input_->MouseUp(), input_->MouseHeld()};
  if (imgui_ && imgui_->WantsMouse()) pointer = UiPointer{};  // over a debug window: not the game's UI
  if (ui) ui->ProcessPointer(pointer);
  const StickView stick = input_->Stick();
  ui_->stick = UiStickOverlay{stick.visible, stick.origin, stick.knob, stick.radius};
}

void Application::RenderFrame() {
  ui_->DrawOverlays();
  // Without a scene (or one whose render system did not run) the frame still clears the screen.
  if (renderer_->frameCount() == rendererFramesAtStart_ && !renderer_->inFrame()) {
    FrameSetup setup;
    setup.viewport = renderer_->targetSize();
    renderer_->BeginFrame(setup);
    renderer_->EndFrame();
  }
  if (imgui_) imgui_->Render();
  ui_->SetDrawing(false);
  if (window_) window_->Swap();
}

// =============================================== Events ====================================================

void Application::HandleEvent(const SDL_Event& event) {
  if (imgui_) imgui_->ProcessEvent(event);
  switch (event.type) {
    case SDL_QUIT:
      RequestQuit("window closed");
      break;
    case SDL_APP_TERMINATING:
      RequestQuit("terminated");
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetPaused(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          RequestQuit("window closed");
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (ui_)
            ui_->SetWindowSize(
                {static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (!event.key.repeat && (event.key.keysym.sym == SDLK_F11 ||
                                (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
        ToggleFullscreen();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && input_) {
        const glm::vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        Scene* scene = engine_.activeScene();
        UiSystem* ui = scene ? scene->GetSystem<UiSystem>() : nullptr;
        const bool onUi = (imgui_ && imgui_->WantsMouse()) || (ui && ui->IsPointerOverUi(at));
        input_->SetPointerCapturedByUi(onUi);
      }
      break;
    default:
      break;
  }
  if (input_) input_->ProcessEvent(event);
}

void Application::SetFocus(bool focused) {
  if (focused == focused_) return;  // SDL may repeat an event; components hear each change once
  focused_ = focused;
  if (Scene* scene = engine_.activeScene()) scene->BroadcastApplicationFocus(focused);
  if (focused) return;
  SaveWindowPlacement();
  CommitPreferences();
}

void Application::SaveWindowPlacement() {
  if (!headless() && window_ && preferences_) vl::SaveWindowPlacement(*preferences_, window_->placement());
}

void Application::ToggleFullscreen() {
  if (headless() || !window_) return;
  const bool on = !window_->fullscreen();
  if (window_->SetFullscreen(on)) Log(on ? "window: fullscreen" : "window: windowed");
}

void Application::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (Scene* scene = engine_.activeScene()) scene->BroadcastApplicationPause(paused);
  if (paused) CommitPreferences();
}

void Application::CommitPreferences() {
  if (preferences_) preferences_->Save();  // a failure is logged by the store and retried later
}

// =============================================== The game's calls ==========================================

void Application::MarkPlayable() {
  if (startupMs_) return;
  startupMs_ = SecondsBetween(kProcessStart, Clock::now()) * 1000.0;
  playableFrame_ = engine_.time().frameCount;
  Log(fmt::format("startup: playable after {:.0f} ms, in frame {}", *startupMs_, playableFrame_));
}

void Application::RequestQuit(std::string reason) {
  if (exitReason_.empty()) exitReason_ = std::move(reason);
  engine_.RequestQuit();
}

void Application::SetHeadlessFrameSeconds(double seconds) {
  assert(std::isfinite(seconds) && seconds > 0.0 && "a headless frame lasts a positive time");
  if (std::isfinite(seconds) && seconds > 0.0) headlessFrameSeconds_ = seconds;
}

void Application::Fail(const std::string& reason) {
  failed_ = true;
  exitStatus_ = 1;
  if (failure_.empty()) failure_ = reason;
  if (exitReason_.empty()) exitReason_ = "error";
}

void Application::FatalStop(const std::string& message) {
  LogError(message);
  Fail(message);
  // A player at a window reads it and leaves with Exit; the world stands still meanwhile. A headless run
  // has nobody to read it and ends now.
  Scene* scene = engine_.activeScene();
  if (headless() || !window_ || !scene) {
    ShowFatal(message);
    RequestQuit("error");
    return;
  }
  if (fatalShown_) return;  // the first reason is the one shown
  fatalShown_ = true;
  engine_.time().timeScale = 0.0;
  ShowFatalPanel(*scene, message, [this] { RequestQuit("error"); });
}

void Application::ShowFatal(const std::string& message) {
  // A player in front of a window deserves more than a line on a terminal they may not see. The one button
  // says what happens next: the game cannot go on.
  if (headless() || !window_ || options_.quiet) return;
  const SDL_MessageBoxButtonData exitButton{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Exit"};
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR;
  box.window = window_->sdlWindow();
  box.title = info_.title.c_str();
  box.message = message.c_str();
  box.numbuttons = 1;
  box.buttons = &exitButton;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0)
    LogWarning(fmt::format("cannot show the error in a window: {}", SDL_GetError()));
}

void Application::ShowFatalAndWait(const std::string& message) {
  // Out of a frame that threw: the game's scene gives way to one holding only the message, which runs
  // until Exit, the window's close or the run's limits. A platform message box is the fallback, where
  // even that fails.
  if (headless() || !window_ || options_.quiet) return;
  try {
    engine_.time().timeScale = 1.0;
    Scene& scene = engine_.scenes().CreateScene("Fatal");
    InstallSystems(scene);
    ShowFatalPanel(scene, message, [this] { RequestQuit("error"); });
    fatalShown_ = true;
    while (!ShouldStop()) Frame();
  } catch (const std::exception& e) {
    LogError(fmt::format("while showing the error: {}", e.what()));
    ShowFatal(message);
  }
}

// =============================================== The end ===================================================

double Application::ReportedAllocationsPerFrame() const {
  const int64_t window = std::min<int64_t>(allocationSamples_ - 1, static_cast<int64_t>(kAllocationWindow));
  if (window < 1) return -1.0;
  const size_t n = allocationRing_.size();
  const uint64_t newest = allocationRing_[static_cast<size_t>(allocationSamples_ - 1) % n];
  const uint64_t oldest = allocationRing_[static_cast<size_t>(allocationSamples_ - 1 - window) % n];
  return static_cast<double>(newest - oldest) / static_cast<double>(window);
}

int Application::Finish() {
  if (finished_) return exitStatus_;
  finished_ = true;

  Report report;
  const bool wantReport = !options_.reportFile.empty();
  try {
    // The game hears of the end only if it heard of the start: a run refused early (a data folder in use)
    // has no services for it to reach.
    if (gameRegistered_) game_.OnShutdown(*this);
    if (wantReport) {
      const Time& t = engine_.time();
      report.Set("frames", t.frameCount);
      report.Set("simulatedSeconds", t.unscaledTime);
      if (startupMs_)
        report.Set("startupMs", *startupMs_);
      else
        report.SetNull("startupMs");
      if (playableFrame_ >= 0) report.Set("playableFrame", playableFrame_);
      report.Set("sceneBuildIndex", engine_.activeScene() ? engine_.activeScene()->buildIndex() : -1);
      report.Set("headless", headless());
      report.Set("autoplay", options_.autoplay);
      report.Set("seed", seed_);
      report.Set("version", info_.version);
      if (!info_.commit.empty()) report.Set("commit", info_.commit);
      if (renderer_) report.Set("renderer", renderer_->name());
      // How the frames went by: drawn frames per real second, and the real time a slow machine gave up.
      Report& display = report.Object("display");
      const double realSeconds = started_ ? SecondsBetween(startedAt_, Clock::now()) : 0.0;
      display.Set("realSeconds", realSeconds);
      display.Set("drawnFrames", drawnFrames_);
      display.Set("framesPerSecond", realSeconds > 0.0 ? static_cast<double>(drawnFrames_) / realSeconds : 0.0);
      display.Set("droppedSeconds", pacer_.droppedSeconds());
      if (audio_) report.Set("audioPeak", static_cast<double>(audio_->Peak()));
      if (frameStats_.HasSamples()) {
        const RunFrameStats::Percentiles ms = frameStats_.FrameMs();
        Report& frame = report.Object("frameMs");
        frame.Set("p50", ms.p50);
        frame.Set("p95", ms.p95);
        frame.Set("p99", ms.p99);
        frame.Set("max", ms.max);
      }
      if (AllocationCountingAvailable() && frameStats_.HasSamples()) {
        const RunFrameStats::Percentiles a = frameStats_.AllocationsPerFrame();
        Report& alloc = report.Object("allocationsPerFrame");
        alloc.Set("p50", a.p50);
        // Whole-run figures: every warm frame, not only those the percentiles keep.
        alloc.Set("max", frameStats_.allocationsMax());
        alloc.Set("total", frameStats_.allocationsTotal());
        alloc.Set("framesAllocating", frameStats_.framesAllocating());
        alloc.Set("worstFrame", frameStats_.worstAllocationFrame());
        alloc.Set("framesOutOfPlay", frameStats_.outOfPlayFrames());
      }
      if (gameRegistered_) game_.WriteReport(report);
    }
  } catch (const std::exception& e) {
    const std::string message = fmt::format("while ending the run: {}", e.what());
    LogError(message);
    Fail(message);
  }

  if (!options_.screenshotFile.empty() && gameRegistered_) {
    try {
      DrawFinalFrame();
    } catch (const std::exception& e) {
      LogError(fmt::format("while drawing the last frame: {}", e.what()));
      Fail(e.what());
    }
  }
  if (!options_.screenshotFile.empty() && renderer_) {
    if (!renderer_->SaveScreenshot(options_.screenshotFile)) Fail("the screenshot could not be written");
  } else if (!options_.screenshotFile.empty()) {
    LogError(fmt::format("screenshot: {}: nothing was rendered", options_.screenshotFile));
    Fail("the screenshot could not be written");
  }

  // Scenes go before the services their components use; their last writes reach the store before it closes.
  try {
    engine_.scenes().UnloadAll();
  } catch (const std::exception& e) {
    LogError(fmt::format("while unloading the scenes: {}", e.what()));
    Fail(e.what());
  }
  if (audio_ && !audio_->StopRecording()) {
    LogError(fmt::format("audio: {}: the file could not be written whole", options_.audioOutFile));
    Fail("the audio file could not be written");
  }
  SaveWindowPlacement();
  CommitPreferences();
  if (preferences_ && preferences_->pendingChanges() > 0) {
    const std::string lost =
        fmt::format("{} changes to the preferences were not saved{}: this run's progress is lost",
                    preferences_->pendingChanges(),
                    preferences_->file().empty() ? "" : " to " + preferences_->file().string());
    LogError(lost);
    if (headless()) Fail(lost);  // a player at a window has seen the notice; a script has only the status
  }

  if (wantReport) {
    report.Set("exitReason", exitReason_.empty() ? "finished" : exitReason_);
    report.Set("exitStatus", failed_ ? 1 : 0);
    if (!failure_.empty()) report.Set("error", failure_);
    if (!WriteReportFile(report)) exitStatus_ = 1;
  }
  ReleaseServices();
  RestoreStopSignals();
  if (options_.quiet)
    SetLogEchoToStderr(true);  // --quiet belongs to this run (tests make many in one process)
  if (started_) SetLogVerbose(verboseBefore_);
  if (failed_) exitStatus_ = 1;
  return exitStatus_;
}

bool Application::WriteReportFile(const Report& report) {
  const std::filesystem::path file(options_.reportFile);
  // The folder was checked with the command line and is not made here: see ParseCommandLine.
  if (FileStatus s = AtomicWriteFile(file, report.ToJson()); !s) {
    LogError(fmt::format("report: {}", s.error));
    return false;
  }
  return true;
}

void Application::ReleaseServices() {
  loop_.pollInput = nullptr;
  loop_.render = nullptr;
  // Nothing may reach a released service through the engine.
  engine_.Provide<DataFolder>(nullptr);
  engine_.Provide<PreferencesStore>(nullptr);
  engine_.Provide<Input>(nullptr);
  engine_.Provide<Haptics>(nullptr);
  engine_.Provide<AudioMixer>(nullptr);
  engine_.Provide<Renderer>(nullptr);
  engine_.Provide<RenderWindow>(nullptr);
  engine_.Provide<TemplateLoader>(nullptr);
  engine_.Provide<UiContext>(nullptr);
  templates_.reset();  // stops the loader's worker
  imgui_.reset();      // needs the GL context
  renderer_.reset();
  window_.reset();
  audio_.reset();
  haptics_.reset();
  input_.reset();  // closes controllers: before SDL_Quit
  ui_.reset();
  preferences_.reset();  // commits anything still pending
  folderLock_.reset();   // last: the folder is free once nothing of this run writes to it
  if (sdlSubsystems_ || sdlEvents_) SDL_Quit();
  sdlSubsystems_ = 0;
  sdlEvents_ = pollEvents_ = false;
}

// =============================================== Entry =====================================================

int RunApplication(int argc, char** argv, GameModule& game) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  CommandLine line = ParseCommandLine(args);
  const AppInfo info = game.Info();
  switch (line.action) {
    case CommandLineAction::Help:
      std::fputs(UsageText(info.name, info.folderName).c_str(), stdout);
      return 0;
    case CommandLineAction::Version:
      if (info.commit.empty())
        std::printf("%s %s\n", info.name.c_str(), info.version.c_str());
      else
        std::printf("%s %s (commit %s)\n", info.name.c_str(), info.version.c_str(), info.commit.c_str());
      return 0;
    case CommandLineAction::Fail:
      std::fprintf(stderr, "%s: %s\n\n%s", info.name.c_str(), line.error.c_str(),
                   UsageText(info.name, info.folderName).c_str());
      return kUsageExitCode;
    case CommandLineAction::Run:
      break;
  }
  Application app(std::move(line.options), game);
  return app.Run();
}

}  // namespace vl
