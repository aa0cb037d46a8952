#pragma once
// A tiny game for application tests, a fresh folder per test, and hand-made SDL events.
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "tests/support/temp_dir.h"

namespace vl::testing {

using test::TempDir;

inline nlohmann::json ReadJson(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    ADD_FAILURE() << "no file " << file;
    return {};
  }
  return nlohmann::json::parse(in);
}

using Journal = std::vector<std::string>;

// Lives in the game's scene: counts frames, notes application events, writes preferences as a game would.
class Probe : public Component {
 public:
  Journal* journal = nullptr;
  int* updates = nullptr;  // the game's count: it outlives the scene (a fatal error replaces it)
  Probe** self = nullptr;  // the game's pointer to this probe, cleared when it goes
  void Update() override {
    ++*updates;
    engine().Get<PreferencesStore>()->SetInt("Updates", *updates);
  }
  void OnApplicationFocus(bool hasFocus) override { journal->push_back(hasFocus ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { journal->push_back(paused ? "pause" : "resume"); }
  void OnDestroy() override {
    engine().Get<PreferencesStore>()->SetString("LastWords", "goodbye");
    if (self && *self == this) *self = nullptr;
  }
};

class TinyGame : public GameModule {
 public:
  AppInfo Info() const override { return {"tiny", "Tiny", "1.2.3", "game", ""}; }
  void RegisterScenes(Application& app) override {
    SceneDefinition main;
    main.name = "Main";
    main.build = [this](Scene& scene) {
      probe = &scene.CreateGameObject("Probe").AddComponent<Probe>();
      ++probesMade;
      probe->journal = &journal;
      probe->updates = &probeUpdates;
      probe->self = &probe;
      if (buildScene) buildScene(scene);
    };
    app.RegisterScene(0, std::move(main));
  }
  void OnFrame(Application& app) override {
    const int64_t frame = app.engine().time().frameCount;
    if (frame == playableAt) app.MarkPlayable();
    if (frame == quitAt) app.RequestQuit();
    if (onFrame) onFrame(app);
  }
  void StartAutoplay(Application&) override { autoplayStarted = true; }
  void WriteReport(Report& report) override {
    report.Set("levelIndex", 2);
    report.Set("probeUpdates", probeUpdates);
    Report& nested = report.Object("tiny");
    nested.Set("flag", true);
    nested.Array("list").Add("a");
  }

  int64_t playableAt = 3;
  int64_t quitAt = -1;
  bool autoplayStarted = false;
  Journal journal;
  Probe* probe = nullptr;  // while the game's scene lives
  int probeUpdates = 0;
  int probesMade = 0;  // scenes of the game built
  std::function<void(Scene&)> buildScene;
  std::function<void(Application&)> onFrame;
};

// Runs the program's entry with these arguments after the program name.
inline int RunWith(GameModule& game, std::vector<std::string> args) {
  args.insert(args.begin(), "tiny");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return RunApplication(static_cast<int>(argv.size()), argv.data(), game);
}

inline SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

inline SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Sets an environment variable for the life of the object (empty value: unset), then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace vl::testing
