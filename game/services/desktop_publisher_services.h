#pragma once
// The desktop stand-in for the publisher. The desktop has no advertisement network, so it shows none:
// interstitials are only counted (interstitialsRequested) and closed in the next frame, and a rewarded
// advertisement becomes a bonus the player chooses on an overlay — take it (the reward) or not. Reports are
// appended as JSON lines to a file in the data folder; the sample group comes from a setting.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/services/publisher_services.h"

namespace game {

// What the overlay shows: the offer of a rewarded bonus while it waits for the player's answer.
struct AdOverlayState {
  bool visible = false;
};

class DesktopPublisherServices final : public PublisherServices {
 public:
  // reportsFile: JSON lines, one per report ("" keeps no file).
  DesktopPublisherServices(std::filesystem::path reportsFile, std::string sampleGroup);
  ~DesktopPublisherServices() override;

  void ReportGameStarted(int level) override;
  void ReportGameFinished(bool levelComplete, float score) override;
  // Offers the bonus; onResult gets the player's answer. A request while an offer is open is refused
  // (false, in the next frame).
  void ShowRewardedAd(std::function<void(bool)> onResult) override;
  void SetInterstitialInterval(float seconds) override { interstitialInterval_ = seconds; }
  void InitializeInterstitialAds() override { interstitialsReady_ = true; }
  bool IsAdVisible() const override { return current_.visible; }
  // Shows nothing: counts the request and runs onClosed in the next frame.
  void ShowInterstitialAd(std::function<void()> onClosed, float delay, bool force) override;
  bool IsInSampleGroup(std::string_view group) const override { return group == sampleGroup_; }
  void ShowSettings() override;
  void Tick(double unscaledSeconds) override;
  void CancelPending() override;

  const AdOverlayState& overlay() const { return current_; }
  // The player's answer to the open offer: Take() grants the bonus, Decline() does not. No-ops without one.
  void Take();
  void Decline();
  float interstitialInterval() const { return interstitialInterval_; }
  int interstitialsRequested() const { return interstitialsRequested_; }
  int reportsWritten() const { return reportsWritten_; }

 private:
  struct Request {
    std::function<void(bool)> onResult;
    std::function<void()> onClosed;
    bool answerNow = false;  // refused, or an interstitial: answered at the next tick without showing
  };
  void Append(const std::string& jsonLine);
  void Answer(Request& r, bool watched);
  void ShowNext();
  void EndShown(bool watched);

  std::filesystem::path reportsFile_;
  std::string sampleGroup_;
  float interstitialInterval_ = 0.0f;
  bool interstitialsReady_ = false;
  int interstitialsRequested_ = 0;
  AdOverlayState current_;
  std::vector<Request> answering_;  // Tick's batch, taken out of queue_ before it is answered
  std::vector<Request> queue_;  // the first one not answerNow is the offer on screen while current_.visible
  int reportsWritten_ = 0;
  bool reportErrorLogged_ = false;
};

}  // namespace game
