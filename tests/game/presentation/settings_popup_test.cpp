// The settings popup of the shipped data: each switch turns its setting over, shows it, stores it in the
// preferences file at once, and a game started again on that file shows and uses what was chosen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "game/ground/object_config.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/settings_popup.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Runs the settings popup in short sessions over one preferences file, so that what a later
// session shows can be checked against what an earlier one clicked. The fixture sets up the global
// asset root and caches once per test, while a Session builds its own engine, store and screen.
// Sessions on the same file follow one another, each destroyed before the next opens it.
class SettingsPersist : public ::testing::Test {
 protected:
  SettingsPersist() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
  }
  ~SettingsPersist() override {
    VibrationManager::ResetForTests();
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }

  // One run of the game over the preferences file: a screen, the settings popup opened and faded in.
  struct Session {
    explicit Session(const fs::path& file) : loop(engine) {
      store = vl::PreferencesStore::Open(file).store;
      // The store is in place before VibrationManager::Init and before the screen exists, so both
      // start with it available.
      engine.Provide<vl::PreferencesStore>(store.get());
      VibrationManager::Init();
      vl::Scene& scene = engine.scenes().CreateScene("Game");
      vl::GameObject& object = scene.CreateGameObject("Screen");
      screen = &object.AddComponent<GameScreen>();
      screen->popupsParentToScale = &object;
      screen->Settings();
      // 20 ticks of 0.02 s give the popup 0.4 s of game time.
      for (int i = 0; i < 20; ++i) loop.Tick(0.02);
      popup = dynamic_cast<SettingsPopup*>(screen->TopPopup());
    }
    // Scenes go first, while the engine still has its store; the store is then withdrawn because,
    // declared after the engine, it is freed before it.
    ~Session() {
      engine.scenes().UnloadAll();
      engine.Provide<vl::PreferencesStore>(nullptr);
    }
    vl::Engine engine;
    vl::FrameLoop loop;
    std::unique_ptr<vl::PreferencesStore> store;
    GameScreen* screen = nullptr;
    SettingsPopup* popup = nullptr;
  };
  vl::test::TempDir dir{"vl_settings"};
};

TEST_F(SettingsPersist, EachSwitchActsShowsAndIsStillSetAfterARestart) {
  struct Switch {
    const char* key;
    const char* label;
    // A pointer to member, since each session makes a new popup and the row must work on any of
    // them.
    vl::Ref<vl::UiButton> SettingsPopup::*button;
    bool (*inUse)();  // what the game acts on now
  } const switches[] = {
      {"Sound_Enabled", "Sound", &SettingsPopup::_soundToggle, &SoundPlayer::SoundEnabled},
      {"Music_Enabled", "Music", &SettingsPopup::_musicToggle, &SoundPlayer::MusicEnabled},
      {"Vibration.enabled", "Haptics", &SettingsPopup::_vibrationToggle, &VibrationManager::IsActive},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.key);
    // A file per key keeps every switch's first session a fresh install, untouched by the rows
    // before it.
    const fs::path file = dir / (std::string(s.key) + ".db");
    {
      Session first(file);
      ASSERT_NE(first.popup, nullptr);
      vl::UiButton& button = *(first.popup->*s.button);
      EXPECT_EQ(button.label, std::string(s.label) + ": ON") << "a fresh install has everything on";
      ASSERT_TRUE(button.Click());
      EXPECT_EQ(button.label, std::string(s.label) + ": OFF");
      EXPECT_FALSE(s.inUse());
      // The default of -1 tells a key that was never stored from one stored as off (0).
      EXPECT_EQ(first.store->GetInt(s.key, -1), 0);
      EXPECT_EQ(first.store->pendingChanges(), 0u) << "committed at the click, not at the next save";
    }
    {
      Session again(file);
      ASSERT_NE(again.popup, nullptr);
      EXPECT_FALSE(s.inUse());
      vl::UiButton& button = *(again.popup->*s.button);
      EXPECT_EQ(button.label, std::string(s.label) + ": OFF");
      ASSERT_TRUE(button.Click());
      EXPECT_TRUE(s.inUse());
      EXPECT_EQ(again.store->GetInt(s.key, -1), 1);
    }
    // For Sound_Enabled this opens two more sessions, checking Music_Enabled and
    // Vibration.enabled; comparing addresses works because both references point into the same
    // array.
    for (const Switch& other : switches)
      if (&other != &s) {
        Session check(file);
        EXPECT_TRUE(other.inUse()) << other.key << " was left alone";
      }
  }
}

}  // namespace
}  // namespace game
