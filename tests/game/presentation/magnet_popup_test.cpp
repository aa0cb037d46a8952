// The magnet's offer on the game screen of the shipped data: its own popup says what the magnet gives, and
// the magnet turns on only when the popup is taken; declined or closed by its backdrop, it stays off and the
// next pickup asks again. The publisher's generic offer is never shown over it.
#include "game/presentation/popups/magnet_popup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/time/frame_loop.h"
#include "game/ground/object_config.h"
#include "game/presentation/game_screen.h"
#include "game/services/recording_publisher_services.h"
#include "game/upgrades/magnet_power_up.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class MagnetOffer : public ::testing::Test {
 protected:
  MagnetOffer() : loop(engine) {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    PublisherServices::SetInstance(&ads);
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    vl::GameObject& object = scene.CreateGameObject("Screen");
    screen = &object.AddComponent<GameScreen>();
    screen->popupsParentToScale = &object;
    magnet = &scene.CreateGameObject("Vehicle").AddComponent<MagnetPowerUp>();
    magnet->_duration = 12.0f;
    magnet->_liftingCapacity = 1800;
  }
  ~MagnetOffer() override {
    engine.scenes().UnloadAll();
    PublisherServices::SetInstance(nullptr);
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }
  // The popup the pickup opened, once it has faded in.
  MagnetPopup* Offered() {
    for (int i = 0; i < 20; ++i) loop.Tick(0.02);
    return dynamic_cast<MagnetPopup*>(screen->TopPopup());
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) loop.Tick(0.02);
  }

  vl::Engine engine;
  vl::FrameLoop loop;
  RecordingPublisherServices ads;
  GameScreen* screen = nullptr;
  MagnetPowerUp* magnet = nullptr;
};

TEST_F(MagnetOffer, TheMagnetTurnsOnOnlyWhenItsPopupIsTaken) {
  struct Case {
    const char* how;
    void (*answer)(MagnetPopup&, GameScreen&);
    bool on;
  } const cases[] = {
      {"declined", [](MagnetPopup& p, GameScreen&) { ASSERT_TRUE(p._declineButton->Click()); }, false},
      {"its backdrop tapped", [](MagnetPopup&, GameScreen& s) { s.CloseCurrentPopup(); }, false},
      {"taken", [](MagnetPopup& p, GameScreen&) { ASSERT_TRUE(p._takeButton->Click()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    magnet->Activate();
    magnet->Activate();  // a second touch while the popup is up opens nothing more
    MagnetPopup* popup = Offered();
    ASSERT_NE(popup, nullptr) << "the magnet's own popup is on top";
    EXPECT_EQ(screen->panelCount(), 1u);
    EXPECT_TRUE(magnet->IsPending());
    EXPECT_FALSE(magnet->IsActive) << "nothing before the answer";
    EXPECT_NE(popup->_text->text.find("12 seconds"), std::string::npos) << popup->_text->text;
    EXPECT_NE(popup->_text->text.find("1800"), std::string::npos) << popup->_text->text;
    c.answer(*popup, *screen);
    Settle();
    EXPECT_EQ(magnet->IsActive, c.on);
    EXPECT_FALSE(magnet->IsPending());
    EXPECT_EQ(screen->TopPopup(), nullptr) << "closed";
    EXPECT_TRUE(ads.rewarded.empty()) << "the generic offer is not asked as well";
  }
  magnet->Activate();
  EXPECT_EQ(Offered(), nullptr) << "no offer while the magnet is on";
}

}  // namespace
}  // namespace game
