/*
 * Runs a tiny game through the application in two ways: as a whole program through RunWith, and
 * frame by frame through the HeadlessApp fixture. Whole runs are judged by what outlives them: the
 * exit status, the JSON report, the preferences file, the screenshot, and the captured log or
 * stderr. Fixture tests set their hooks on the game first, then call Start, Frames and HandleEvent
 * and look at the live application. Both ways use a fresh TempDir as the place for data, so no
 * state passes between tests through files.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "app_test_support.h"
#include "engine/core/fatal_error.h"
#include "engine/assets/template_loader.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace vl::testing {
namespace {

// Opens the preferences file a second time, read-only, so it sees what has been committed to disk
// and not what the running application still holds in memory. A file that cannot be opened and a
// key that is not there both give nullopt, so a test can use that result to show that nothing has
// been committed yet.
std::optional<PreferenceValue> StoredValue(const std::filesystem::path& dataDir, std::string_view key) {
  PreferencesOpenResult r = PreferencesStore::Open(dataDir / std::string(PreferencesStore::kFileName),
                                                   PreferencesStore::OpenMode::ReadOnly);
  if (!r.ok()) return std::nullopt;
  for (const PreferenceEntry& e : r.store->Entries())
    if (e.key == key) return e.value;
  return std::nullopt;
}

// ---- Headless runs through the program's entry ---------------------------------------------------------

TEST(Application, HeadlessRunWritesItsReport) {
  TempDir dir;
  TinyGame game;
  const int status = RunWith(game, {"--headless", "--frames", "30", "--data-dir", dir / "data", "--report",
                                    dir / "report.json", "--seed", "42", "--quiet"});
  EXPECT_EQ(status, 0);
  const nlohmann::json r = ReadJson(dir / "report.json");
  EXPECT_EQ(r["frames"], 30);
  // 30 frames of 1/60 s make 0.5 s; the tolerance absorbs the rounding of 1/60 in floating point.
  EXPECT_NEAR(r["simulatedSeconds"].get<double>(), 0.5, 1e-9);
  EXPECT_EQ(r["sceneBuildIndex"], 0);
  // TinyGame calls MarkPlayable when frameCount equals its playableAt, which is 3 unless a test
  // changes it.
  EXPECT_EQ(r["playableFrame"], 3);
  ASSERT_TRUE(r["startupMs"].is_number());
  EXPECT_GT(r["startupMs"].get<double>(), 0.0);
  EXPECT_EQ(r["seed"], 42);
  EXPECT_EQ(r["headless"], true);
  EXPECT_EQ(r["renderer"], "null");
  EXPECT_EQ(r["exitReason"], "frames");
  EXPECT_EQ(r["exitStatus"], 0);
  EXPECT_EQ(r["version"], "1.2.3");
  // The game's own keys, nested ones included, taken while its scene was still there.
  EXPECT_EQ(r["levelIndex"], 2);
  // Probe counts one Update a frame, so this equals the frame count only if no frame was skipped
  // or stepped twice.
  EXPECT_EQ(r["probeUpdates"], 30);
  EXPECT_EQ(r["tiny"]["flag"], true);
  EXPECT_EQ(r["tiny"]["list"], nlohmann::json::array({"a"}));
}

TEST(Application, EitherLimitEndsAHeadlessRun) {
  // Whichever limit comes first ends the run and names the reason. With 100 frames and 0.5 s, the
  // time is used up after 0.5 * 60 = 30 frames, so the reason is "seconds"; with 10 frames and 1
  // s, the 10 frames come before the 60. A quitAt of -1 matches no frame, while 7 asks to quit
  // during the seventh frame, which still counts.
  struct Case {
    std::vector<std::string> args;
    int64_t quitAt;
    int frames;
    const char* reason;
  } const cases[] = {
      {{"--frames", "10", "--seconds", "1"}, -1, 10, "frames"},
      {{"--frames", "100", "--seconds", "0.5"}, -1, 30, "seconds"},
      {{"--seconds", "1"}, -1, 60, "seconds"},
      {{}, 7, 7, "quit"},
      {{"--frames", "20"}, 7, 7, "quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    TinyGame game;
    game.quitAt = c.quitAt;
    std::vector<std::string> args = {"--headless", "--quiet",  "--data-dir",
                                     dir / "d",    "--report", dir / "r.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunWith(game, args), 0);
    const nlohmann::json r = ReadJson(dir / "r.json");
    EXPECT_EQ(r["frames"], c.frames);
    EXPECT_EQ(r["exitReason"], c.reason);
  }
}

// However uneven the frames come (--frame-jitter makes them up as a busy window's), the game steps whole
// frames of 1/60 s: the same count, the same game time; a catch-up is drawn once, after its frames.
TEST(Application, JitteredFramesStepTheSameWholeFrames) {
  // Each case simulates 5 s, so 5 * 60 = 300 frames are due whatever the jitter. Only the drawing
  // may differ: without jitter each step has its own picture, while a catch-up runs several steps
  // for one picture and leaves drawnFrames below 300.
  struct Case {
    const char* jitter;
    bool caughtUp;
  } const cases[] = {{nullptr, false}, {"0.01", true}, {"0.1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jitter ? c.jitter : "none");
    TempDir dir;
    TinyGame game;
    // Drawing every frame, as a window does, to see which frames are drawn.
    std::vector<std::string> args = {"--headless", "--quiet", "--data-dir", dir / "d", "--report", dir / "r.json",
                                     "--seconds",  "5",       "--seed",     "3",       "--draw-every-frame"};
    if (c.jitter) args.insert(args.end(), {"--frame-jitter", c.jitter});
    EXPECT_EQ(RunWith(game, args), 0);
    const nlohmann::json r = ReadJson(dir / "r.json");
    EXPECT_EQ(r["frames"], 300);
    EXPECT_EQ(r["probeUpdates"], 300);
    EXPECT_NEAR(r["simulatedSeconds"].get<double>(), 5.0, 1e-9);
    const int64_t drawn = r["display"]["drawnFrames"].get<int64_t>();
    if (c.caughtUp) {
      EXPECT_LT(drawn, 300) << "frames caught up are not drawn";
      EXPECT_GT(r["display"]["droppedSeconds"].get<double>(), 0.0) << "a hitch of 0.1 s or more drops time";
    } else {
      EXPECT_EQ(drawn, 300);
      EXPECT_EQ(r["display"]["droppedSeconds"].get<double>(), 0.0);
    }
  }
}

// Reaching this limit is a normal end with status 0, not an error, so the report's exitReason and
// the log line are what tell it apart from a run that was given its length.
TEST(Application, HeadlessRunWithoutLimitsStopsAtTheSafetyLimit) {
  TempDir dir;
  TinyGame game;
  LogCapture log;
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--data-dir", dir / "d", "--report", dir / "r.json"}), 0);
  const nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["frames"], 36000) << "600 simulated seconds at 1/60 s";
  EXPECT_EQ(r["exitReason"], "safety limit");
  EXPECT_TRUE(log.ContainsSubstring("safety limit of 600 simulated seconds"));
}

// The order at shutdown matters here: the scene has to be unloaded while the store is still open,
// and the commit has to follow, because Probe writes LastWords only in its OnDestroy.
TEST(Application, ThePreferencesStoreIsCommittedAtQuit) {
  TempDir dir;
  TinyGame game;
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "12", "--data-dir", dir / "data"}), 0);
  // Written in the last Update and in OnDestroy while the scene unloaded: both must be in the file.
  EXPECT_EQ(StoredValue(dir.path() / "data", "Updates"), PreferenceValue(int32_t{12}));
  EXPECT_EQ(StoredValue(dir.path() / "data", "LastWords"), PreferenceValue(std::string("goodbye")));
}

// A bad command line ends with status 2, which keeps it apart from the 1 of a run that failed.
// Help and version go to stdout and count as success, while the mistake and the usage text after
// it go to stderr.
TEST(Application, HelpVersionAndUsageErrors) {
  TinyGame game;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith(game, {"--help"}), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Usage: tiny [options]"), std::string::npos);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith(game, {"--version"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "tiny 1.2.3\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith(game, {"--headless", "--frames", "x"}), 2);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tiny: --frames needs a whole number of at least 1, not 'x'"), std::string::npos) << err;
  EXPECT_NE(err.find("Usage: tiny"), std::string::npos);
  // Probes are made by the scene's build function, so a count of 0 over all three calls shows that
  // the game's scene was never built.
  EXPECT_EQ(game.probesMade, 0) << "nothing ran";
}

// The exception leaves OnFrame in frame 5 of 50. That frame still counts, and its Update has
// already run, so both the report and the stored Updates say 5. The scene is still unloaded in
// order, which is how LastWords reaches the file.
TEST(Application, AFatalErrorEndsTheRunWithoutLosingData) {
  TempDir dir;
  TinyGame game;
  game.onFrame = [](Application& app) {
    if (app.engine().time().frameCount == 5)
      throw FatalError("Config not found: GameConfig", "Configs/GameConfig.json: no such file");
  };
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "50", "--data-dir", dir / "d", "--report",
                           dir / "r.json"}),
            1);
  const nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["frames"], 5);
  EXPECT_EQ(r["exitReason"], "error");
  EXPECT_EQ(r["exitStatus"], 1);
  // The two parts of the FatalError are joined as "message (detail)".
  EXPECT_EQ(r["error"], "Config not found: GameConfig (Configs/GameConfig.json: no such file)")
      << "the fixed message, and the file and place";
  EXPECT_EQ(StoredValue(dir.path() / "d", "Updates"), PreferenceValue(int32_t{5}));
  EXPECT_EQ(StoredValue(dir.path() / "d", "LastWords"), PreferenceValue(std::string("goodbye")));
}

// A plain file stands where the data folder should be, so the run fails before its first frame.
// The report is written all the same, because its path does not depend on the data folder, and the
// error there and on stderr names the path at fault.
TEST(Application, AnUnusableDataFolderIsAClearError) {
  TempDir dir;
  { std::ofstream(dir / "file") << "not a folder"; }
  TinyGame game;
  LogCapture log;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--data-dir", dir / "file", "--report", dir / "r.json"}),
            1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(dir / "file"), std::string::npos) << err;
  const nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["exitReason"], "error");
  EXPECT_NE(r["error"].get<std::string>().find(dir / "file"), std::string::npos);
  EXPECT_EQ(r["frames"], 0);
}

// The two frames themselves go well; the status of 1 comes from the report alone. A script that
// waits for the report can therefore rely on the exit status.
TEST(Application, AReportThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  std::filesystem::create_directory(dir / "taken");  // a folder where the report's file should go
  TinyGame game;
  LogCapture log;
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "2", "--data-dir", dir / "d", "--report",
                           dir / "taken"}),
            1);
  EXPECT_TRUE(log.ContainsSubstring("report: "));
}

// ---- One application driven frame by frame ------------------------------------------------------------

class HeadlessApp : public ::testing::Test {
 protected:
  // Builds the application but does not start it, so a test can still set buildScene, the headless
  // step or a scene setup before it calls Start, which builds the game's scene.
  HeadlessApp() {
    options.headless = true;
    options.quiet = true;
    options.dataDir = dir / "data";
    app = std::make_unique<Application>(options, game);
  }
  // A fatal gtest assertion returns from the function it stands in, which must return void; that
  // is why this is a helper and not part of the constructor. A failure here leaves Start, while
  // the calling test goes on.
  void Start() {
    std::string error;
    ASSERT_TRUE(app->Start(error)) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame();
  }

  // The order of these members matters. They are destroyed in reverse, so the application goes
  // first, while the game and the folder still exist: Probe holds pointers into the game and
  // clears one of them in OnDestroy.
  TempDir dir;
  AppOptions options;
  TinyGame game;
  std::unique_ptr<Application> app;
};

TEST_F(HeadlessApp, NeverStartsSdlVideo) {
  Start();
  Frames(3);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "headless runs must work where no display can open";
  EXPECT_STREQ(app->renderer().name(), "null");
  EXPECT_EQ(app->window(), nullptr);
}

TEST_F(HeadlessApp, TheHeadlessStepCanBeChosen) {
  app->SetHeadlessFrameSeconds(0.02);
  Start();
  int fixedSteps = 0;
  game.onFrame = [&](Application& a) {
    // The cast truncates, so 0.5 is added to round to the nearest step: a fixedTime a hair under
    // 1.0 gives 49.99..., which would otherwise become 49.
    fixedSteps = static_cast<int>(a.engine().time().fixedTime / 0.02 + 0.5);
  };
  Frames(50);
  EXPECT_NEAR(app->engine().time().unscaledTime, 1.0, 1e-9);
  EXPECT_EQ(fixedSteps, 50) << "one fixed step a frame";
}

TEST_F(HeadlessApp, ProvidesItsServicesToTheEngine) {
  Start();
  Engine& e = app->engine();
  EXPECT_EQ(e.Get<Application>(), app.get());
  EXPECT_EQ(e.Get<PreferencesStore>(), &app->preferences());
  EXPECT_EQ(e.Get<Input>(), &app->input());
  EXPECT_EQ(e.Get<Renderer>(), &app->renderer());
  EXPECT_EQ(e.Get<UiContext>(), &app->ui());
  // These two have no accessor to compare with in this test, so it checks only that they are
  // there.
  EXPECT_NE(e.Get<TemplateLoader>(), nullptr);
  EXPECT_NE(e.Get<AudioMixer>(), nullptr);
  ASSERT_NE(e.activeScene(), nullptr);
  EXPECT_NE(e.activeScene()->GetSystem<UiSystem>(), nullptr) << "scenes get the UI system";
}

// Probe writes Updates into the store in each frame, so the number found on disk tells which frame
// was the last one committed. Six window events go in and four journal entries come out, because a
// second FOCUS_LOST or RESTORED changes nothing.
TEST_F(HeadlessApp, FocusAndPauseReachComponentsOnceAndCommitTheStore) {
  Start();
  app->preferences().SetAutoSaveInterval(1e9);  // only the events may commit
  Frames(2);
  EXPECT_FALSE(StoredValue(options.dataDir, "Updates"));

  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(StoredValue(options.dataDir, "Updates"), PreferenceValue(int32_t{2}))
      << "committed at focus loss";
  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // repeated by the system: heard once
  // The window has lost focus but is not paused, so the game still steps and Updates goes from 2
  // to 3; the next commit can then be told from the one before.
  Frames(1);
  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(StoredValue(options.dataDir, "Updates"), PreferenceValue(int32_t{3})) << "committed at pause";
  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(game.journal, (Journal{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(app->focused());
  EXPECT_FALSE(app->paused());
}

// The quit event only marks the application as due to stop. Finish does the unloading and the last
// commit, so LastWords is in the file only after it.
TEST_F(HeadlessApp, ClosingTheWindowQuitsCleanly) {
  Start();
  Frames(2);
  EXPECT_FALSE(app->ShouldStop());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  app->HandleEvent(quit);
  EXPECT_TRUE(app->ShouldStop());
  EXPECT_EQ(app->exitReason(), "window closed");
  EXPECT_EQ(app->Finish(), 0);
  EXPECT_EQ(StoredValue(options.dataDir, "LastWords"), PreferenceValue(std::string("goodbye")));
}

TEST_F(HeadlessApp, EscapeIsThePauseButton) {
  Start();
  Frames(1);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  app->HandleEvent(key);
  // No frame runs between the event and this check: HandleEvent has already passed the key on to
  // the input.
  EXPECT_TRUE(app->input().Down("Pause"));
}

TEST_F(HeadlessApp, APressOnTheUiDoesNotStartTheJoystick) {
  UiButton* button = nullptr;
  game.buildScene = [&](Scene& scene) {
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<UiCanvas>();
    GameObject& go = scene.CreateGameObject("Start", &canvas.transform());
    go.AddComponent<UiRect>().PlaceAt({0, 0}, {200, 100}, {100, 100});  // (100,100)-(300,200)
    button = &go.AddComponent<UiButton>();
  };
  Start();
  int clicks = 0;
  // The scene is built inside Start, so the button pointer is set by now. The listener is in place
  // before the first press, which makes the 1 expected below the total for the whole test.
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);

  app->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 150));
  EXPECT_FALSE(app->input().Stick().visible) << "the press belongs to the button";
  app->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 150, 150));
  // (600,400) lies outside the button's (100,100)-(300,200), so no UI element claims the press.
  app->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 600, 400));
  EXPECT_TRUE(app->input().Stick().visible) << "a press on the open field starts the stick";
  app->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 600, 400));

  // A scripted click (as the autoplay player makes) goes through the frame to the button, once.
  ScriptedInput script;
  app->input().AttachScript(&script);
  script.MoveMouse({200, 150});
  Frames(1);
  script.ClickMouse({200, 150});
  Frames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(app->input().Stick().visible);
  // The script is a local of this test, while the fixture's application lives on until after the
  // test body; detaching keeps the input from holding a pointer to an object that is gone.
  app->input().DetachScript();
}

TEST_F(HeadlessApp, ScenesMadeLaterGetTheEngineSystemsAndTheGamesSetup) {
  int setups = 0;
  app->AddSceneSetup([&](Scene&) { ++setups; });
  // The check sits inside the build function because only there can the order be seen: after Start
  // the system would be found even if it had been added too late for the game to use.
  game.buildScene = [&](Scene& scene) {
    EXPECT_NE(scene.GetSystem<UiSystem>(), nullptr) << "systems exist before the game builds the scene";
  };
  Start();
  EXPECT_EQ(setups, 1);
  // "Tool" is made by name and not from the game's SceneDefinition, so the game's build function
  // has no part in it and the UiSystem has to come from the application.
  app->engine().scenes().CreateScene("Tool");
  Frames(1);
  EXPECT_NE(app->engine().activeScene()->GetSystem<UiSystem>(), nullptr);
}

TEST_F(HeadlessApp, WarmFramesDoNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  game.buildScene = [](Scene& scene) {
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<UiCanvas>();
    for (int i = 0; i < 10; ++i) {
      GameObject& go = scene.CreateGameObject("Button", &canvas.transform());
      // Buttons are 100 wide and 110 apart, so they do not touch: the first covers x from 10 to
      // 110, the second from 120 to 220.
      go.AddComponent<UiRect>().PlaceAt({0, 0}, {100, 50}, {10.0f + 110.0f * i, 10});
      go.AddComponent<UiButton>().label = "OK";
    }
  };
  Start();
  ScriptedInput script;
  app->input().AttachScript(&script);
  // (50,30) is inside the first button, (10,10)-(110,60), so the measured frames include the work
  // for a pointer resting on a button.
  script.MoveMouse({50, 30});
  // The first frames may allocate while buffers grow to their working size. Only the 120 frames
  // after them are measured, and a single allocation among those fails the test.
  Frames(30);
  const uint64_t before = AllocationCount();
  Frames(120);
  EXPECT_EQ(AllocationCount() - before, 0u);
  app->input().DetachScript();
}

// ---- Runs that render ---------------------------------------------------------------------------------

// A red panel over the whole canvas: the UI must end up in the picture.
void RedCanvas(Scene& scene) {
  GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<UiCanvas>();
  GameObject& panel = scene.CreateGameObject("Panel", &canvas.transform());
  // Stretching to the parent covers the canvas at whatever size it has, so the centre pixel must
  // be red.
  panel.AddComponent<UiRect>().StretchToParent();
  panel.AddComponent<UiImage>().color = {1, 0, 0, 1};
}

TEST(Application, HeadlessScreenshotRendersOffscreenWithTheUi) {
  TempDir dir;
  TinyGame game;
  game.buildScene = RedCanvas;
  ASSERT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "3", "--data-dir", dir / "d", "--screenshot",
                           dir / "shot.png", "--report", dir / "r.json"}),
            0);
  int w = 0, h = 0, n = 0;
  // The last argument asks for 4 channels whatever the file holds (n receives the file's own
  // number), so the offset below can count 4 bytes a pixel.
  unsigned char* pixels = stbi_load((dir / "shot.png").c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Rows come first: (360 * 1280 + 640) * 4 = 1845760 bytes from the start of a 1280x720 picture.
  const unsigned char* centre = pixels + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
  // The bounds leave some room around pure red (255, 0, 0), so small differences in colour
  // conversion do not fail the test.
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1], 15);
  EXPECT_LT(centre[2], 15);
  stbi_image_free(pixels);
  EXPECT_EQ(ReadJson(dir / "r.json")["renderer"], "opengl");
  // With 0 as its argument, SDL_WasInit returns the mask of all subsystems that are running.
  EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is shut down at the end";
}

TEST(Application, ScreenshotOfAHeadlessRunWithoutPicturesIsAnError) {
  // Forcing a driver that cannot start stands for a machine without any GL.
  ScopedEnv driver("SDL_VIDEODRIVER", "vl-no-such-driver");
  TempDir dir;
  TinyGame game;
  LogCapture log;
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "2", "--data-dir", dir / "d", "--screenshot",
                           dir / "shot.png"}),
            1);
  EXPECT_TRUE(log.ContainsSubstring("screenshot: no OpenGL context to render into"));
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

TEST(Application, WindowedRunOnTheOffscreenDriver) {
  // The offscreen video driver and the dummy audio driver let the windowed path, with its real
  // window and GL context, run on a machine without a screen or sound card.
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  TempDir dir;
  TinyGame game;
  game.buildScene = RedCanvas;
  EXPECT_EQ(RunWith(game, {"--quiet", "--frames", "4", "--data-dir", dir / "d", "--report", dir / "r.json",
                           "--screenshot", dir / "shot.png"}),
            0);
  const nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["frames"], 4);
  EXPECT_EQ(r["headless"], false);
  EXPECT_EQ(r["renderer"], "opengl");
  EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST(Application, AFatalStopWaitsForExitAtAWindowAndEndsAHeadlessRunAtOnce) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  // Windowed, frames go on after the stop in frame 3 so that the message can be read and its
  // button pressed, and the run ends with the click in frame 30. Headless, nobody could press
  // Exit, so the run ends in frame 3 and the later branch is never reached. The limit of 100
  // frames lies well beyond both, so it cannot be what ended the run.
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    TempDir dir;
    TinyGame game;
    int64_t exitClickedIn = -1;
    game.onFrame = [&](Application& app) {
      const int64_t frame = app.engine().time().frameCount;
      if (frame == 3) app.FatalStop("Configs/Broken.json: (root): cannot work");
      // The player reads the message for a while, then presses Exit.
      if (frame == 30)
        if (GameObject* exit = app.engine().activeScene()->Find("FatalMessage/Exit")) {
          exit->GetComponent<UiButton>()->Click();
          exitClickedIn = frame;
        }
    };
    std::vector<std::string> args = {"--quiet", "--frames", "100",         "--data-dir",
                                     dir / "d", "--report", dir / "r.json"};
    if (headless) args.push_back("--headless");
    EXPECT_EQ(RunWith(game, args), 1);
    const nlohmann::json r = ReadJson(dir / "r.json");
    EXPECT_EQ(r["error"], "Configs/Broken.json: (root): cannot work");
    EXPECT_EQ(r["exitStatus"], 1);
    EXPECT_EQ(r["frames"], headless ? 3 : 30) << "windowed, the run lasts until Exit";
    EXPECT_EQ(exitClickedIn, headless ? -1 : 30);
  }
}

// Differs from FatalStop in that the exception cuts frame 3 short. The application must survive it
// and keep calling OnFrame, or frame 20 would never come to press Exit.
TEST(Application, AFrameThatThrowsAtAWindowLeavesTheMessageUpUntilExit) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  TempDir dir;
  TinyGame game;
  game.onFrame = [](Application& app) {
    const int64_t frame = app.engine().time().frameCount;
    if (frame == 3) throw FatalError("Configs/Broken.json: (root): cannot work");
    if (frame == 20) {
      GameObject* exit = app.engine().activeScene()->Find("FatalMessage/Exit");
      // Inside the lambda a fatal assertion returns only from the lambda, which is enough to keep
      // the null pointer from being used below.
      ASSERT_NE(exit, nullptr) << "the message is shown with its Exit button";
      exit->GetComponent<UiButton>()->Click();
    }
  };
  LogCapture log;
  ::testing::internal::CaptureStderr();
  // This run is not given --quiet, so its stderr is captured to keep the expected error out of the
  // test output. The text is dropped, but it still has to be fetched, because that call ends the
  // capture.
  EXPECT_EQ(RunWith(game, {"--frames", "100", "--data-dir", dir / "d", "--report", dir / "r.json"}), 1);
  ::testing::internal::GetCapturedStderr();
  const nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["error"], "Configs/Broken.json: (root): cannot work");
  EXPECT_EQ(r["frames"], 20) << "the run waited for Exit";
}

TEST(Application, WindowedRunWithoutADisplaySaysWhatToDoInstead) {
  // A null value unsets the variable. All three must go: a driver forced from outside, such as
  // offscreen, would let a window open that nobody can see.
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  TempDir dir;
  TinyGame game;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith(game, {"--frames", "2", "--data-dir", dir / "d"}), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--headless --autoplay"), std::string::npos) << err;
  EXPECT_EQ(game.probesMade, 0) << "no invisible game was started";
}

}  // namespace
}  // namespace vl::testing
