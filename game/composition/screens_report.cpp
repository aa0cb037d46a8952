/*
 * Copies the screens' counters into the run report without changing them. Most are reset when the
 * module registers its scenes, so they cover one run, while the daily reward day comes from stored
 * progress.
 */
#include "game/composition/screens_report.h"

#include "engine/app/report.h"
#include "game/economy/coins_spent.h"
#include "game/meta/sticky_factor.h"
#include "game/presentation/base_screen.h"
#include "game/presentation/welcome_back.h"
#include "game/services/rate_game_manager.h"

namespace game {

void WriteScreensReport(vl::Report& report) {
  vl::Report& opened = report.Object("popupsOpened");
  for (const auto& [name, count] : BaseScreen::OpenedCounts()) opened.Set(name, count);
  report.Set("dailyRewardsClaimed", StickyFactor::claimsThisRun());
  report.Set("dailyRewardDay", StickyFactor::LastEarnCount());
  report.Set("ratingRequested", RateGameManager::requestedThisRun());
  report.Set("coinsRewarded", CoinsRewarded());
  // A negative awaySeconds leaves the whole welcomeBack object out; 0 still writes it.
  if (const WelcomeBack::Shown& welcome = WelcomeBack::LastShown(); welcome.awaySeconds >= 0) {
    vl::Report& shown = report.Object("welcomeBack");
    shown.Set("awaySeconds", welcome.awaySeconds);
    shown.Set("generated", welcome.generated);
    shown.Set("cleaned", welcome.cleaned);
  }
}

}  // namespace game
