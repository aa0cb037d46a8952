#pragma once
// PublisherServices: advertisements, play reports, the publisher's settings view and the player's A/B
// sample group. One process-wide instance exists before the first level starts. Every onResult and
// onClosed is called exactly once per request, on the main thread, in a later frame than the request.
#include <functional>
#include <string>
#include <string_view>

namespace game {

class PublisherServices {
 public:
  virtual ~PublisherServices() = default;

  static PublisherServices* Instance();
  static void SetInstance(PublisherServices* services);  // the application's, or a test double

  virtual void ReportGameStarted(int level) = 0;
  virtual void ReportGameFinished(bool levelComplete, float score) = 0;
  // The reward is the caller's to grant when onResult gets true.
  virtual void ShowRewardedAd(std::function<void(bool)> onResult) = 0;
  virtual void SetInterstitialInterval(float seconds) = 0;
  virtual void InitializeInterstitialAds() = 0;
  virtual bool IsAdVisible() const = 0;
  virtual void ShowInterstitialAd(std::function<void()> onClosed, float delay = -1.0f,
                                  bool force = false) = 0;
  virtual bool IsInSampleGroup(std::string_view group) const = 0;
  virtual void ShowSettings() = 0;

  // Advances overlays and delivers results; the game calls it once per frame with unscaled seconds.
  virtual void Tick(double unscaledSeconds) {}
  // Answers every open request now (rewarded: false; interstitial: closed); called before the game ends.
  virtual void CancelPending() {}
};

}  // namespace game
