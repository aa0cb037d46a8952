#include "game/services/desktop_publisher_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace game {
namespace {

TEST(DesktopPublisherServices, RewardedAdFinishesByItselfAndAnswersOnce) {
  DesktopPublisherServices ads("", "A", 3.0);
  int yes = 0, no = 0;
  ads.ShowRewardedAd([&](bool ok) { ok ? ++yes : ++no; });
  EXPECT_TRUE(ads.IsAdVisible());
  for (int i = 0; i < 179; ++i) ads.Tick(1.0 / 60.0);
  EXPECT_EQ(yes + no, 0);
  ads.Tick(1.0 / 60.0 + 1e-9);
  ads.Tick(1.0);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(ads.IsAdVisible());
}

TEST(DesktopPublisherServices, EveryRequestIsAnsweredExactlyOnceWhateverHappens) {
  struct Case {
    const char* what;
    int expectYes, expectNo, expectClosed;
  };
  for (const Case& c : {Case{"skip", 0, 2, 1}, Case{"finish", 1, 1, 1}, Case{"cancel", 0, 2, 1}}) {
    SCOPED_TRACE(c.what);
    DesktopPublisherServices ads("", "A", 3.0);
    int yes = 0, no = 0, closed = 0;
    ads.ShowRewardedAd([&](bool ok) { ok ? ++yes : ++no; });
    ads.ShowRewardedAd([&](bool ok) { ok ? ++yes : ++no; });  // refused while the first runs
    ads.ShowInterstitialAd([&] { ++closed; }, -1, false);      // refused too
    std::string w = c.what;
    if (w == "skip") ads.Skip();
    if (w == "finish") ads.Finish();
    if (w == "cancel") ads.CancelPending();
    for (int i = 0; i < 400; ++i) ads.Tick(1.0 / 60.0);
    ads.Skip();
    ads.CancelPending();
    EXPECT_EQ(yes, c.expectYes);
    EXPECT_EQ(no, c.expectNo);
    EXPECT_EQ(closed, c.expectClosed);
    EXPECT_FALSE(ads.IsAdVisible());
  }
}

TEST(DesktopPublisherServices, ReportsAreAppendedAsJsonLines) {
  const auto file = std::filesystem::temp_directory_path() / ("vl_reports_" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(file);
  {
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
  EXPECT_FALSE(std::getline(in, c));
  EXPECT_NE(a.find(R"("event":"game_started","level":3)"), std::string::npos) << a;
  EXPECT_NE(b.find(R"("levelComplete":true,"score":42)"), std::string::npos) << b;
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace game
