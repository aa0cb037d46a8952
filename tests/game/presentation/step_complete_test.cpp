// The star bar's step-complete popup on the shipped data: the first time each star is earned on a level it
// opens with that star's text; a star earned already on this level (a reload over its saved digging, a
// restart, a lower star reached after a higher one) opens nothing; the next level starts from none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "game/ground/object_config.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/step_complete_popup.h"
#include "game/presentation/step_complete_action.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class StepComplete : public ::testing::Test {
 protected:
  StepComplete() : loop(engine) {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    engine.Provide<vl::PreferencesStore>(store.get());
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    vl::GameObject& object = scene.CreateGameObject("Screen");
    screen = &object.AddComponent<GameScreen>();
    screen->popupsParentToScale = &object;
    for (int n = 1; n <= 3; ++n) {
      actions[n - 1] = &scene.CreateGameObject("Star" + std::to_string(n)).AddComponent<StepCompletePopupAction>();
      actions[n - 1]->stageNumber = n;
    }
  }
  ~StepComplete() override {
    engine.scenes().UnloadAll();
    engine.Provide<vl::PreferencesStore>(nullptr);
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Tick(0.02);
  }

  std::unique_ptr<vl::PreferencesStore> store = vl::PreferencesStore::OpenInMemory();
  vl::Engine engine;
  vl::FrameLoop loop;
  GameScreen* screen = nullptr;
  StepCompletePopupAction* actions[3] = {};
};

TEST_F(StepComplete, EachStarOpensItsPopupOnceALevel) {
  struct Reached {
    int level;  // the real level index ("RealLevelIndex")
    int star;
    bool opens;
  } const reached[] = {
      {4, 1, true},   {4, 1, false},  // the level loaded again over its saved digging
      {4, 2, true},   {4, 1, false},  // a lower star after a higher one
      {4, 3, true},   {5, 1, true},   // the next level starts from none
      {5, 3, true},   {5, 2, false},  // a star skipped on the way (a big dig) is not shown later
  };
  for (const Reached& r : reached) {
    SCOPED_TRACE("level " + std::to_string(r.level) + " star " + std::to_string(r.star));
    Prefs().SetInt("RealLevelIndex", r.level);
    actions[r.star - 1]->Fire();
    Frames(20);
    auto* popup = dynamic_cast<Popup_Step_Complete*>(screen->TopPopup());
    ASSERT_EQ(popup != nullptr, r.opens);
    if (!popup) continue;
    const vl::Ref<vl::GameObject>* texts[] = {&popup->text1, &popup->text2, &popup->text3};
    for (int n = 1; n <= 3; ++n) EXPECT_EQ((*texts[n - 1])->activeSelf(), n == r.star) << "text" << n;
    popup->Click();
    Frames(20);
    ASSERT_EQ(screen->TopPopup(), nullptr);
  }
}

}  // namespace
}  // namespace game
