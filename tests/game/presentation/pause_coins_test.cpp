// The pause popup shows the player's coins as the HUD counts them: the game runs headless on the shipped
// data, the player holds some coins, the pause button opens the popup, and its coin label is read beside the
// HUD's.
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
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "game/composition/vellmora_module.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/economy/ui/counter_view.h"
#include "game/economy/ui/currency_presenters.h"
#include "game/flow/level_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/pause_button_handler.h"
#include "game/presentation/popups/flow_popups.h"
#include "game/services/publisher_services.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The game as the program runs it: the coins are set once the level plays, the pause button is pressed a
// second later, and the popup's label and the HUD counter's are taken once the popup has faded in.
class PauseWithCoins final : public vl::GameModule {
 public:
  explicit PauseWithCoins(int coins) : coins_(coins) {}
  vl::AppInfo Info() const override { return game_.Info(); }
  void RegisterScenes(vl::Application& app) override { game_.RegisterScenes(app); }
  void OnStart(vl::Application& app) override { game_.OnStart(app); }
  void OnFrame(vl::Application& app) override {
    game_.OnFrame(app);
    vl::Scene* scene = app.engine().activeScene();
    GameScreen* screen = GameScreen::Instance;
    if (!scene || !screen) return;
    const uint64_t frame = app.engine().time().frameCount;
    if (frame == 40) CurrencyAssets::Get("Coins").SetCount(coins_);
    if (!paused && frame >= 100) {
      if (auto* pause = scene->FindObjectOfType<PauseButtonHandler>()) pause->Press();
      paused = true;
    }
    auto* popup = dynamic_cast<PausePopup*>(screen->TopPopup());
    if (popup && popup->isOpened()) {
      popupLabel = popup->CoinsC ? popup->CoinsC->text : "(no coin label)";
      if (auto* hud = scene->FindObjectOfType<hud::CurrencyCounterPresenter>())
        if (CounterView* counter = hud->_counter.Get(); counter && counter->_text)
          hudLabel = counter->_text->text;
    }
  }
  void OnShutdown(vl::Application& app) override { game_.OnShutdown(app); }
  void WriteReport(vl::Report& report) override { game_.WriteReport(report); }

  bool paused = false;
  std::string popupLabel, hudLabel;

 private:
  int coins_;
  VellmoraModule game_;
};

// The shipped data, whatever other tests of this program pointed the asset database at; the game's process-
// wide settings are put back afterwards.
class PauseCoins : public ::testing::Test {
 protected:
  PauseCoins() { Reset(); }
  ~PauseCoins() override {
    Reset();
    vl::SetComponentCheck({});
    vl::LayerNames::Global() = vl::LayerNames();
    PublisherServices::SetInstance(nullptr);
    LevelManager::ResetStatics();
  }
  static void Reset() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    CurrencyAssets::Clear();
  }
};

TEST_F(PauseCoins, ThePopupShowsTheCoinsTheHudCounts) {
  for (const int coins : {582, 0, 1234567}) {
    SCOPED_TRACE(coins);
    Reset();
    const vl::test::TempDir dir{"vl_pause_coins"};
    PauseWithCoins game(coins);
    std::vector<std::string> args = {"vellmora", "--headless", "--quiet",    "--frames",  "170",
                                     "--level",  "Tutorial",   "--data-dir", dir / "data"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    vl::LogCapture log;
    const int status = vl::RunApplication(static_cast<int>(argv.size()), argv.data(), game);
    for (const vl::LogEntry& e : log.Entries())
      if (e.level == vl::LogLevel::Error) ADD_FAILURE() << e.text;
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(game.paused);
    EXPECT_EQ(game.popupLabel, std::to_string(coins));
    EXPECT_EQ(game.hudLabel, std::to_string(coins)) << "the HUD has counted to the coins under the popup";
  }
}

}  // namespace
}  // namespace game
