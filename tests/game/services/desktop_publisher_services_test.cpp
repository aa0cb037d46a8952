#include "game/services/desktop_publisher_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace game {
namespace {

TEST(DesktopPublisherServices, RewardedOfferWaitsForThePlayersAnswer) {
  for (const bool take : {true, false}) {
    SCOPED_TRACE(take ? "taken" : "declined");
    DesktopPublisherServices ads("", "A");
    std::vector<bool> answers;
    ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(ads.IsAdVisible());
    // 3600 ticks of 1/60 s: a simulated minute without a press.
    for (int i = 0; i < 60 * 60; ++i) ads.Tick(1.0 / 60.0);
    EXPECT_TRUE(answers.empty()) << "an offer never decides by itself, however long it stays open";
    EXPECT_TRUE(ads.overlay().visible);
    take ? ads.Take() : ads.Decline();
    ads.Take();  // a second press on a closed offer does nothing
    ads.Tick(1.0 / 60.0);
    // Comparing the whole list checks both the value and that the second press added no further
    // answer.
    EXPECT_EQ(answers, std::vector<bool>{take});
    EXPECT_FALSE(ads.IsAdVisible());
  }
}

TEST(DesktopPublisherServices, InterstitialsShowNothingAndAreCountedAndClosedNextFrame) {
  DesktopPublisherServices ads("", "A");
  int closed = 0;
  ads.ShowInterstitialAd([&] { ++closed; }, -1, false);
  ads.ShowInterstitialAd([&] { ++closed; }, -1, false);
  EXPECT_FALSE(ads.IsAdVisible());
  EXPECT_EQ(closed, 0) << "answered in a later frame than the request";
  ads.Tick(1.0 / 60.0);
  EXPECT_EQ(closed, 2);
  ads.Tick(1.0 / 60.0);
  // Neither another tick nor a cancel may call back again for requests already closed.
  ads.CancelPending();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(ads.interstitialsRequested(), 2);
}

TEST(DesktopPublisherServices, EveryRequestIsAnsweredExactlyOnceWhateverHappens) {
  struct Case {
    const char* what;
    int expectYes, expectNo, expectClosed;
  };
  // With "take" the open offer answers yes and the refused second one no, hence 1 and 1; in the
  // other two cases both answer no. The interstitial closes once in each.
  for (const Case& c : {Case{"decline", 0, 2, 1}, Case{"take", 1, 1, 1}, Case{"cancel", 0, 2, 1}}) {
    SCOPED_TRACE(c.what);
    DesktopPublisherServices ads("", "A");
    int yes = 0, no = 0, closed = 0;
    ads.ShowRewardedAd([&](bool ok) { ok ? ++yes : ++no; });
    ads.ShowRewardedAd([&](bool ok) { ok ? ++yes : ++no; });  // refused while the first is open
    ads.ShowInterstitialAd([&] { ++closed; }, -1, false);
    const std::string w = c.what;
    if (w == "decline") ads.Decline();
    if (w == "take") ads.Take();
    if (w == "cancel") ads.CancelPending();
    for (int i = 0; i < 400; ++i) ads.Tick(1.0 / 60.0);
    // By now nothing is pending, so these late calls must leave the counts as they are.
    ads.Decline();
    ads.CancelPending();
    EXPECT_EQ(yes, c.expectYes);
    EXPECT_EQ(no, c.expectNo);
    EXPECT_EQ(closed, c.expectClosed);
    EXPECT_FALSE(ads.IsAdVisible());
  }
}

TEST(DesktopPublisherServices, ACallbackThatAsksAgainIsAnsweredInTheNextFrame) {
  DesktopPublisherServices ads("", "A");
  int closed = 0;
  // The lambda captures `again` by reference so that it can pass itself on. Calls 1 and 2 ask
  // again and call 3 does not; an answer given within the same tick would make `closed` jump past
  // `frame`.
  std::function<void()> again = [&] {
    if (++closed < 3) ads.ShowInterstitialAd(again, -1, false);
  };
  ads.ShowInterstitialAd(again, -1, false);
  for (int frame = 1; frame <= 3; ++frame) {
    ads.Tick(1.0 / 60.0);
    EXPECT_EQ(closed, frame);
  }
}

TEST(DesktopPublisherServices, ReportsAreAppendedAsJsonLines) {
  // The process id keeps test processes running side by side out of each other's file.
  const auto file =
      std::filesystem::temp_directory_path() / ("vl_reports_" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(file);
  {
    // The inner scope destroys the service before the file is read back, so its output is complete
    // by then.
    DesktopPublisherServices ads(file, "B");
    ads.ReportGameStarted(3);
    ads.ReportGameFinished(true, 42.0f);
    EXPECT_TRUE(ads.IsInSampleGroup("B"));
    EXPECT_FALSE(ads.IsInSampleGroup("A"));
  }
  std::ifstream in(file);
  std::string a, b, c;
  std::getline(in, a);
  std::getline(in, b);
  // A failing third read proves there are exactly two lines, one per report.
  EXPECT_FALSE(std::getline(in, c));
  EXPECT_NE(a.find(R"("event":"game_started","level":3)"), std::string::npos) << a;
  EXPECT_NE(b.find(R"("levelComplete":true,"score":42)"), std::string::npos) << b;
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace game
