// The rating request: asked once per process, its flow stops after a failed request (never launching
// without the request's information), a failed step allows a later request; on the desktop the game's own
// popup asks once and the answer is remembered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "game/ground/popup_host.h"
#include "game/services/rate_game_manager.h"
#include "game/services/store_review.h"

namespace game {
namespace {

// A store that answers in a later frame (as a store does), with the errors it is given.
struct ScriptedStore {
  std::string requestError, launchError;
  int requests = 0, launches = 0;
  std::vector<std::function<void()>> answers;  // delivered at the next frame
};

class ScriptedReview final : public IStoreReview {
 public:
  explicit ScriptedReview(ScriptedStore& store) : store_(store) {}
  void RequestReviewFlow(std::function<void(const std::string&, const ReviewInfo&)> done) override {
    ++store_.requests;
    store_.answers.push_back([this, done] { done(store_.requestError, ReviewInfo{}); });
  }
  void LaunchReviewFlow(const ReviewInfo&, std::function<void(const std::string&)> done) override {
    ++store_.launches;
    store_.answers.push_back([this, done] { done(store_.launchError); });
  }

 private:
  ScriptedStore& store_;
};

class RateGame : public ::testing::Test {
 protected:
  RateGame() {
    engine.Provide<vl::PreferencesStore>(prefs.get());
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    rating = &scene.CreateGameObject("Rating").AddComponent<RateGameManager>();
    rating->UseReview(std::make_unique<ScriptedReview>(store));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      auto answers = std::move(store.answers);
      store.answers.clear();
      for (auto& a : answers) a();
      loop.Tick(0.02);
    }
  }
  std::unique_ptr<vl::PreferencesStore> prefs = vl::PreferencesStore::OpenInMemory();
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  ScriptedStore store;
  RateGameManager* rating = nullptr;
};

TEST_F(RateGame, EachOutcomeOfTheFlowDecidesWhetherItMayBeAskedAgain) {
  struct Case {
    const char* name;
    std::string requestError, launchError;
    int launches;
    bool askedAgain;
    const char* logged;
  } const cases[] = {
      {"both steps succeed", "", "", 1, false, nullptr},
      {"the request fails", "PlayStoreNotFound", "", 0, true, "Google play requestFlowOperation error : PlayStoreNotFound"},
      {"the launch fails", "", "Internal", 1, true, "Google play launchFlowOperation error : Internal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rating->isShowed = false;
    store = ScriptedStore{};
    store.requestError = c.requestError;
    store.launchError = c.launchError;
    vl::LogCapture log;
    rating->ShowRateGooglePlayWindow();
    rating->ShowRateGooglePlayWindow();  // the next sold unit, while the flow runs: ignored
    Frames(5);
    EXPECT_EQ(store.requests, 1);
    EXPECT_EQ(store.launches, c.launches) << "never launched without the request's information";
    EXPECT_EQ(rating->isShowed, !c.askedAgain);
    std::vector<std::string> errors;
    for (const vl::LogEntry& e : log.Entries())
      if (e.level == vl::LogLevel::Error) errors.push_back(e.text);
    EXPECT_EQ(errors, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
  }
}

// A screen that records what it was asked to open, and closes it when told.
class RecordingHost final : public vl::Component, public IPopupHost {
 public:
  void OpenShortPopup(std::string_view name, bool, std::function<void()>, std::function<void()>) override {
    opened.emplace_back(name);
  }
  void OpenFullPopup(std::string_view name, std::function<void()>, std::function<void()> onClose,
                     bool) override {
    opened.emplace_back(name);
    close = std::move(onClose);
  }
  std::vector<std::string> opened;
  std::function<void()> close;
};

TEST_F(RateGame, OnTheDesktopTheGamesPopupAsksOnceAndTheAnswerIsRemembered) {
  auto& host = engine.activeScene()->CreateGameObject("Screen").AddComponent<RecordingHost>();
  rating->UseReview(std::make_unique<DesktopStoreReview>(*engine.activeScene()));
  rating->ShowRateGooglePlayWindow();
  Frames(3);
  ASSERT_EQ(host.opened, std::vector<std::string>{"RateGamePopup"});
  EXPECT_TRUE(rating->isShowed);
  prefs->SetInt(DesktopStoreReview::kAnswerKey, 2);  // what the popup's "Not now" stores
  host.close();
  Frames(3);
  EXPECT_TRUE(rating->isShowed);

  rating->isShowed = false;  // a later process
  rating->ShowRateGooglePlayWindow();
  Frames(3);
  EXPECT_EQ(host.opened.size(), 1u) << "answered once: not asked again";
}

}  // namespace
}  // namespace game
