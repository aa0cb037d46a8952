/*
 * Takes the first scene from consent to the game scene. Start goes straight to StartLoading when
 * the terms were accepted before; otherwise the popup's closing callback decides. Load then
 * follows the asynchronous operation frame by frame and lets the scene activate at the end, while
 * Ticks runs beside it on its own.
 */
#include "game/flow/main_loader.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/time/routine.h"
#include "game/flow/fatal_stop.h"
#include "game/ground/popup_host.h"
#include "game/services/single_time_event.h"
#include "game/toolkit/prefs.h"

namespace game {

MainLoader* MainLoader::Instance = nullptr;

void MainLoader::Awake() { Instance = this; }

void MainLoader::Start() {
  // Started before the consent check, so the seconds spent on the terms are ticked too.
  StartRoutine(Ticks());
  ShowProgress(0.0f);
  if (Prefs().GetInt("LicenseAccept", 0) != 0) {
    StartLoading();
    return;
  }
  IPopupHost* screen = FindPopupHost(scene());
  if (!screen) {
    vl::LogError("MainLoader: no screen to ask for consent on; not loading");
    return;
  }
  // Loading waits for the popup to close; it starts only once the terms were accepted, so a popup that is
  // missing or closed another way never loads the game without consent.
  screen->OpenFullPopup(
      "LicensePopup",
      [] {
        // The popup's callbacks go through Instance rather than a captured pointer, so one that
        // arrives after the loader is destroyed does nothing.
        if (Instance) Instance->termsShown_ = true;
      },
      [] {
        if (!Instance) return;
        if (Prefs().GetInt("LicenseAccept", 0) != 0)
          Instance->StartLoading();
        else if (!Instance->termsShown_)
          Instance->TermsCannotBeShown();
        else
          vl::LogError("the terms were not accepted; the game does not load");
      },
      /*skipBlackButton=*/true);
  // Set only on a launch that asked for consent; OnDisable marks the close for such a launch
  // alone.
  isFirstStart_ = true;
  SingleTimeGameAnalyticsEvent::Mark("AppFirstOpen:loaderTick:Open");
}

vl::Routine MainLoader::Ticks() {
  for (int n = 1; n <= maxTickSeconds; ++n) {
    co_await vl::Seconds(1.0);
    const std::string marker = "AppFirstOpen:loaderTick:" + std::to_string(n) + "sec";
    // A later launch finds "1sec" already marked and ends here after one second.
    if (!SingleTimeGameAnalyticsEvent::Mark(marker)) co_return;
  }
}

void MainLoader::TermsCannotBeShown() {
  const std::string message =
      "The terms of use cannot be shown, so the game cannot start (no popup template \"LicensePopup\" in "
      "Configs/PopupsConfig.json).";
  StopWithFatalError(message);
}

void MainLoader::StartLoading() {
  // The operation doubles as the "already loading" flag, so a second call cannot load the scene
  // twice.
  if (operation_) return;
  operation_ = engine().scenes().LoadSceneAsync(kGameSceneIndex);
  // Holds the loaded scene back until Load has set the bar to full.
  operation_->allowSceneActivation = false;
  StartRoutine(Load());
}

void MainLoader::ShowProgress(float progress) {
  if (fillBar) fillBar->fillAmount = progress;
  // Rounded to the nearest percent: 0.456 reads "46%".
  const std::string label = std::to_string(std::lround(progress * 100.0f)) + "%";
  for (auto& p : percents)
    if (p) p->text = label;
}

vl::Routine MainLoader::Load() {
  while (!operation_->isLoaded) {
    ShowProgress(operation_->progress);
    co_await vl::NextFrame();
  }
  ShowProgress(1.0f);
  operation_->allowSceneActivation = true;
}

void MainLoader::OnDisable() {
  if (isFirstStart_) SingleTimeGameAnalyticsEvent::Mark("AppFirstOpen:loaderTick:Close");
}

void MainLoader::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(MainLoader) {
  vl::ComponentClass<MainLoader>("MainLoader")
      .Field("fillBar", &MainLoader::fillBar)
      .Field("percents", &MainLoader::percents)
      .Field("maxTickSeconds", &MainLoader::maxTickSeconds);
}

}  // namespace game
