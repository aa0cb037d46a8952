// The offer overlay draws above an open popup, probed on the offscreen renderer: the game runs headless
// with a screenshot, the pause popup is opened and a rewarded offer shown, and the last frame's pixels where
// the popup's panel and the overlay's buttons are tell which is on top. Pixel probes against the data's own
// colours, not pictures.
#include <gtest/gtest.h>

#include <array>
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
#include "game/composition/vellmora_module.h"
#include "game/flow/level_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/pause_button_handler.h"
#include "game/presentation/popups/flow_popups.h"
#include "game/services/publisher_services.h"

#define STB_IMAGE_IMPLEMENTATION  // the program's one copy of the PNG reader
#include "support/png_probe.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using vl::testing::Distance;
using vl::testing::Picture;
using vl::testing::Rgb;

// Colours of the data: the pause popup's panel, the overlay's dimming and its "Take it" button.
constexpr Rgb kPopupPanel{0xFF, 0xF6, 0xE6};
constexpr Rgb kOverlayDim{0x1B, 0x2A, 0x3A};
constexpr Rgb kTakeGreen{0x4C, 0xAF, 0x50};

// The game as the program runs it, with a hand on the pause button and on the publisher.
class PausedWithOffer final : public vl::GameModule {
 public:
  vl::AppInfo Info() const override { return game_.Info(); }
  void RegisterScenes(vl::Application& app) override { game_.RegisterScenes(app); }
  void OnStart(vl::Application& app) override { game_.OnStart(app); }
  void OnFrame(vl::Application& app) override {
    game_.OnFrame(app);
    vl::Scene* scene = app.engine().activeScene();
    GameScreen* screen = GameScreen::Instance;
    if (!scene || !screen) return;
    if (!paused && app.engine().time().frameCount >= 60) {
      if (auto* pause = scene->FindObjectOfType<PauseButtonHandler>()) pause->Press();
      paused = true;
    }
    if (!offered && dynamic_cast<PausePopup*>(screen->TopPopup())) {
      PublisherServices::Instance()->ShowRewardedAd([](bool) {});
      offered = true;
    }
    popupOpenAtEnd = dynamic_cast<PausePopup*>(screen->TopPopup()) != nullptr;
  }
  void OnShutdown(vl::Application& app) override { game_.OnShutdown(app); }
  void WriteReport(vl::Report& report) override { game_.WriteReport(report); }

  bool paused = false;
  bool offered = false;
  bool popupOpenAtEnd = false;

 private:
  VellmoraModule game_;
};

// The shipped data, whatever other tests of this program pointed the asset database at; the game's process-
// wide settings are put back afterwards.
class OverlayOrder : public ::testing::Test {
 protected:
  OverlayOrder() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }
  ~OverlayOrder() override {
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    vl::SetComponentCheck({});
    vl::LayerNames::Global() = vl::LayerNames();
    PublisherServices::SetInstance(nullptr);
    LevelManager::ResetStatics();
  }
};

TEST_F(OverlayOrder, TheOfferOverlayDrawsAboveAnOpenPopup) {
  const vl::test::TempDir dir{"vl_overlay"};
  const fs::path png = dir / "paused-offer.png";
  PausedWithOffer game;
  std::vector<std::string> args = {"vellmora",   "--headless",   "--quiet",   "--frames",
                                   "130",        "--level",      "Tutorial",  "--data-dir",
                                   dir / "data", "--screenshot", png.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  vl::LogCapture log;
  const int status = vl::RunApplication(static_cast<int>(argv.size()), argv.data(), game);
  for (const vl::LogEntry& e : log.Entries())
    if (e.level == vl::LogLevel::Error) ADD_FAILURE() << e.text;
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(game.offered) << "the pause popup never opened";
  ASSERT_TRUE(game.popupOpenAtEnd) << "the popup is still open under the offer";

  const Picture shot(png);
  ASSERT_TRUE(shot.ok());
  // 1280x720: the popup's panel is 640x520 in the middle; the overlay's buttons sit at 62 % of the height,
  // 170 px either side of the centre, both over the panel.
  const Rgb panel = shot.At(400, 250);
  EXPECT_LE(Distance(panel, kOverlayDim), 40) << "the overlay's dimming covers the panel";
  EXPECT_GT(Distance(panel, kPopupPanel), 200) << "the panel does not draw through the overlay";
  EXPECT_LE(Distance(shot.At(640 - 170 - 100, 446), kTakeGreen), 12) << "the overlay's button is on top";
}

}  // namespace
}  // namespace game
