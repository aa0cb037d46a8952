/*
 * Tests the way from the loader scene to the game scene: terms already accepted load at once,
 * otherwise the licence popup must be accepted first. The fixture registers a tiny game scene
 * holding one named object, and finding that object is how a test knows the change took place.
 * Launch markers and consent live in the store, so each test prepares the store and the popup
 * config before building the loader scene and stepping frames.
 */
#include "game/flow/main_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/config_store.h"
#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "flow_fixture.h"
#include "game/ground/configs.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/license_popup.h"
#include "game/presentation/popups_config.h"

namespace game::testing {
namespace {

// The loader scene as data/Scenes/Loader.json builds it, with the game scene registered as build index 1.
class Loader : public FlowFixture {
 protected:
  Loader() {
    engine.scenes().Register(1,
                             {"Game", {[] {}, [] {}}, [](vl::Scene& s) { s.CreateGameObject("GameRoot"); }});
  }
  // Kept out of the constructor so that a test can first set stored consent or edit the popup
  // list. It fills the inherited screen pointer as well as the loader's own.
  void BuildLoaderScene() {
    vl::Scene& s = scene();
    s.BeginConstruction();
    vl::GameObject& screenObject = s.CreateGameObject("Screen");
    screen = &screenObject.AddComponent<GameScreen>();
    screen->popupsParentToScale = &screenObject;
    vl::GameObject& bar = s.CreateGameObject("Bar");
    fill = &bar.AddComponent<vl::UiImage>();
    percent = &bar.AddComponent<vl::UiText>();
    loader = &s.CreateGameObject("Loader").AddComponent<MainLoader>();
    loader->fillBar = fill;
    loader->percents.push_back(percent);
    s.EndConstruction();
  }
  // Gives null both when no popup is open and when the top one is of another kind.
  LicensePopup* License() { return dynamic_cast<LicensePopup*>(screen->TopPopup()); }
  bool InGameScene() { return scene().Find("GameRoot") != nullptr; }

  MainLoader* loader = nullptr;
  vl::UiImage* fill = nullptr;
  vl::UiText* percent = nullptr;
};

TEST_F(Loader, FirstLaunchAsksForConsentAndLoadsOnlyAfterAccept) {
  BuildLoaderScene();
  Step(3);
  ASSERT_NE(License(), nullptr);
  EXPECT_TRUE(store->HasKey("AppFirstOpen:loaderTick:Open"));
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(percent->text, "0%");
  // With the three frames before, this makes 203 frames of 0.02 s, about 4.06 s: past the
  // three-second marker and short of the five-second one.
  Step(200);  // four seconds on the popup: still nothing loads
  EXPECT_FALSE(loader->loading());
  EXPECT_TRUE(store->HasKey("AppFirstOpen:loaderTick:3sec"));
  EXPECT_FALSE(store->HasKey("AppFirstOpen:loaderTick:5sec"));

  License()->Accept();
  EXPECT_EQ(store->GetInt("LicenseAccept"), 1);
  // The frame limit turns a load that never finishes into a failed check instead of a hang.
  for (int i = 0; i < 30 && !InGameScene(); ++i) Step();
  EXPECT_TRUE(InGameScene());
  EXPECT_TRUE(store->HasKey("AppFirstOpen:loaderTick:Close"));
}

TEST_F(Loader, AcceptedTermsLoadAtOnceWithoutTheCloseMarker) {
  store->SetInt("LicenseAccept", 1);
  BuildLoaderScene();
  std::vector<std::string> labels;
  for (int i = 0; i < 30 && !InGameScene(); ++i) {
    Step();
    // The step may have changed the scene, and the label belongs to the loader scene, so it is
    // read only while that scene is still up.
    if (!InGameScene()) labels.push_back(percent->text);
  }
  EXPECT_TRUE(InGameScene());
  EXPECT_FALSE(store->HasKey("AppFirstOpen:loaderTick:Open"));
  EXPECT_FALSE(store->HasKey("AppFirstOpen:loaderTick:Close"));
  // Two preload steps: the bar goes 0%, 50%, then the scene changes; whole numbers only.
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "0%");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "50%"), labels.end());
  for (const auto& l : labels) EXPECT_TRUE(l == "0%" || l == "50%" || l == "100%") << l;
}

TEST_F(Loader, AMissingConsentPopupNeverLoadsTheGame) {
  auto& popups = vl::ConfigStore::Global().Load<PopupsConfig>().popups;  // the test stands in for the asset
  // Edits the shared popup list, so it must run before the loader looks for the popup.
  std::erase_if(popups, [](const vl::TemplateRef& r) { return r.path.find("License") != std::string::npos; });
  vl::LogCapture log;
  BuildLoaderScene();
  Step(30);
  EXPECT_TRUE(log.Contains("Popup not found LicensePopup"));
  EXPECT_TRUE(log.ContainsSubstring("The terms of use cannot be shown, so the game cannot start"))
      << "a fatal error, not a loader waiting for ever";
  // A popup that cannot be shown must be told apart from terms that were shown and declined, so
  // this message has to stay out of the log.
  EXPECT_FALSE(log.Contains("the terms were not accepted; the game does not load"));
  EXPECT_FALSE(loader->loading());
  EXPECT_FALSE(store->HasKey("LicenseAccept")) << "consent is never assumed";
  EXPECT_FALSE(InGameScene());
}

TEST_F(Loader, TickMarkersAreWrittenOnceAndStop) {
  struct Case {
    const char* what;
    int alreadyMarked;  // seconds marked by an earlier launch
    int maxTicks;
    int lastMarked;  // the last "{n}sec" key expected after a long wait
  } const cases[] = {
      {"first open, capped", 0, 5, 5},
      {"a later launch adds no new keys", 3, 60, 3},
  };
  // In the first case the cap of 5 ends the markers. In the second the cap of 60 lies far beyond
  // the twelve seconds waited, so the missing fourth marker shows that the earlier launch's
  // markers stop new ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, and markers left by the previous case would count as an earlier
    // launch.
    store->DeleteAll();
    const auto tick = [](int n) { return "AppFirstOpen:loaderTick:" + std::to_string(n) + "sec"; };
    for (int n = 1; n <= c.alreadyMarked; ++n) store->SetInt(tick(n), 1);
    BuildLoaderScene();
    // Set after the scene is built but before the first frame, so the limit holds from the first
    // tick.
    loader->maxTickSeconds = c.maxTicks;
    Step(50 * 12);  // twelve seconds on the terms
    // Checks the whole waited range, so a marker that should not exist fails the test as surely as
    // one that is missing.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(store->HasKey(tick(n)), n <= c.lastMarked) << n;
    // Removes the old screen and loader and steps once, so that the next case's loader is the only
    // one writing markers.
    scene().Destroy(screen->gameObject());
    scene().Destroy(loader->gameObject());
    Step();
  }
}

}  // namespace
}  // namespace game::testing
