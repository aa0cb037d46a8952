#pragma once
// The game as the program runs it, in the test's own process, on the shipped data: a module that forwards
// to VellmoraModule and lets a test act after each of the game's frames, and a fixture that points the
// process-wide asset state at the shipped data before and after each run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/layer_names.h"
#include "engine/assets/template_cache.h"
#include "engine/core/log.h"
#include "game/composition/vellmora_module.h"
#include "game/flow/level_manager.h"
#include "game/services/publisher_services.h"
#include "game/upgrades/unlock_handler.h"
#include "tests/support/temp_dir.h"

namespace game::testing {

class ShippedGame : public vl::GameModule {
 public:
  vl::AppInfo Info() const override { return game_.Info(); }
  void RegisterScenes(vl::Application& app) override { game_.RegisterScenes(app); }
  void OnStart(vl::Application& app) override { game_.OnStart(app); }
  void StartAutoplay(vl::Application& app) override { game_.StartAutoplay(app); }
  void OnFrame(vl::Application& app) override {
    game_.OnFrame(app);
    AfterFrame(app);
  }
  void OnShutdown(vl::Application& app) override { game_.OnShutdown(app); }
  void WriteReport(vl::Report& report) override { game_.WriteReport(report); }

 protected:
  virtual void AfterFrame(vl::Application& app) {}

 private:
  VellmoraModule game_;
};

class ShippedGameTest : public ::testing::Test {
 protected:
  ShippedGameTest() {
    Reset();
  }
  ~ShippedGameTest() override {
    Reset();
    vl::SetComponentCheck({});
    vl::LayerNames::Global() = vl::LayerNames();
    PublisherServices::SetInstance(nullptr);
  }
  static void Reset() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? std::filesystem::path(root) : std::filesystem::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    LevelManager::ResetStatics();
    UnlockHandler::Instance().UseItems(nullptr);  // it keeps the items of the configuration store just cleared
  }
  // One headless run with these options (after the program name) and a data folder of its own, `tag`;
  // returns the exit status. Every error the run logs fails the test.
  int Run(ShippedGame& game, const std::string& tag, std::vector<std::string> options) {
    Reset();
    std::vector<std::string> args = {"vellmora", "--headless", "--quiet", "--data-dir", (dir / tag).string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    vl::LogCapture log;
    const int status = vl::RunApplication(static_cast<int>(argv.size()), argv.data(), game);
    for (const vl::LogEntry& e : log.Entries())
      if (e.level == vl::LogLevel::Error) ADD_FAILURE() << e.text;
    return status;
  }

  vl::test::TempDir dir{"vl_shipped_game"};
};

}  // namespace game::testing
