#pragma once
// A game scene built in code the way data/Scenes/Game.json builds it, over the fixture data in
// tests/fixtures/flow (2 tutorial levels, 5 main levels, a few popups), stepped at 0.02 s per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/assets/template_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/time/wall_clock.h"
#include "game/ground/async_mono.h"
#include "game/services/recording_publisher_services.h"
#include "tests/support/temp_dir.h"

namespace game {
class SimpleLevelGenerator;
class GameLogic;
class GameScreen;
class InGameEarnedCurrency;
}  // namespace game

namespace game::testing {

// Writes its stages into a journal the test reads ("M0.AwakeAsync", ...).
class StageRecorder : public AsyncMono {
 public:
  static std::vector<std::string>& Journal();
  std::string label;
  void AwakeAsync() override;
  void StartAsync() override;
  void LateStartAsync() override;
};

class FlowFixture : public ::testing::Test {
 protected:
  FlowFixture();
  ~FlowFixture() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1);
  // Steps until the generator has built `count` levels in all (at most `limit` frames).
  bool StepUntilBuilt(int count, int limit = 20);
  void BuildGameScene();
  int levelsBuilt() const;
  std::vector<std::string> Bus(const std::vector<std::string>& names);  // starts recording these events
  std::vector<std::string> busLog;

  std::unique_ptr<vl::PreferencesStore> store;
  vl::test::TempDir dataDir{"vl_flow"};
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  std::unique_ptr<vl::TemplateLoader> loader;
  std::unique_ptr<vl::DataFolder> folder;
  RecordingPublisherServices publisher;
  vl::ManualWallClock* clock = nullptr;  // the engine's wall clock, standing still until advanced
  SimpleLevelGenerator* generator = nullptr;
  GameLogic* logic = nullptr;
  GameScreen* screen = nullptr;
  InGameEarnedCurrency* earned = nullptr;

 private:
  std::vector<std::function<void()>> busHandles_;
  struct Listener;
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace game::testing
