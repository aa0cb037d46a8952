// The terms popup of the shipped data: "Read the terms" hands the address to the desktop's opener, and when
// no browser takes it the popup says so and shows where the terms are, instead of doing nothing.
#include "game/presentation/popups/license_popup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/frame_loop.h"
#include "game/ground/object_config.h"
#include "game/services/url_opener.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// An opener that starts is Pending even if it exits at once, since its exit status is read only by
// Poll(). A missing opener or a file address fails in Start() itself; the file case uses "true",
// which would succeed, so the failure can only come from the address.
TEST(BrowserLaunch, TheOpenersAnswerIsReadWithoutBlocking) {
  struct Case {
    const char* url;
    const char* opener;
    BrowserLaunch::Outcome atStart, atEnd;
  } const cases[] = {
      {"https://vellmora.example/terms", "true", BrowserLaunch::Outcome::Pending, BrowserLaunch::Outcome::Opened},
      {"https://vellmora.example/terms", "false", BrowserLaunch::Outcome::Pending, BrowserLaunch::Outcome::Failed},
      {"https://vellmora.example/terms", "vl-no-such-opener", BrowserLaunch::Outcome::Failed,
       BrowserLaunch::Outcome::Failed},
      {"file:///etc/passwd", "true", BrowserLaunch::Outcome::Failed, BrowserLaunch::Outcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " with " + c.opener);
    BrowserLaunch launch;
    EXPECT_EQ(launch.Start(c.url, c.opener), c.atStart);
    BrowserLaunch::Outcome outcome = launch.Poll();
    // Waits for at most 500 polls 10 ms apart, about 5 seconds, so an opener that never answers
    // fails the check instead of hanging the test. A launch that failed at the start skips the
    // loop.
    for (int i = 0; i < 500 && outcome == BrowserLaunch::Outcome::Pending; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      outcome = launch.Poll();
    }
    EXPECT_EQ(outcome, c.atEnd);
  }
}

class LicensePopupTerms : public ::testing::Test {
 protected:
  // A template that does not instantiate leaves popup null, so each test asserts it before use.
  LicensePopupTerms() : loop(engine) {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    vl::GameObject* object = vl::Instantiate(vl::TemplateRef{"Templates/Popups/LicensePopup.json"}, scene);
    popup = object ? object->GetComponent<LicensePopup>() : nullptr;
  }
  // The scenes are unloaded before the config and templates they were built from are cleared.
  ~LicensePopupTerms() override {
    engine.scenes().UnloadAll();
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }
  // Frames until the launch has its answer (or a few seconds).
  void Settle() {
    // The opener is a separate process that needs real time to exit, so each 0.02 s game tick is
    // paired with a 5 ms sleep. The wait ends after 300 rounds, at least 1.5 s, without reporting
    // a timeout, so the caller must check the notice itself.
    for (int i = 0; i < 300 && popup->notice && !popup->notice->gameObject().activeSelf(); ++i) {
      loop.Tick(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  vl::Engine engine;
  vl::FrameLoop loop;
  LicensePopup* popup = nullptr;
};

TEST_F(LicensePopupTerms, NoBrowserForTheTermsIsSaidOnThePopupWithTheAddress) {
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->notice.Get(), nullptr);
  EXPECT_FALSE(popup->notice->gameObject().activeSelf()) << "nothing to say before a try";
  popup->opener = "false";  // a desktop without a browser: the opener exits non-zero
  popup->OpenURL();
  Settle();
  ASSERT_TRUE(popup->notice->gameObject().activeSelf());
  // Only the address is looked for, so the wording around it can change without breaking the test.
  EXPECT_NE(popup->notice->text.find(popup->URL), std::string::npos) << popup->notice->text;
}

TEST_F(LicensePopupTerms, ABrowserThatOpensTheTermsLeavesNoNotice) {
  ASSERT_NE(popup, nullptr);
  // The command "true" exits with zero, which counts as a browser having taken the address, and no
  // real browser is started.
  popup->opener = "true";
  popup->OpenURL();
  // Success shows nothing to wait for, and Settle() would run all its rounds. A fixed 50 ticks
  // gives 1 s of game time and at least 250 ms of real time in which a wrong notice could appear.
  for (int i = 0; i < 50; ++i) {
    loop.Tick(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(popup->notice->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
