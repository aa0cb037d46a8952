#pragma once
// The desktop stand-in for the publisher: advertisements are an in-game overlay with a countdown that the
// player watches to the end or skips; reports are appended as JSON lines to a file in the data folder; the
// sample group comes from a setting.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/services/publisher_services.h"

namespace game {

enum class AdKind { Rewarded, Interstitial };

// What the overlay shows while an advertisement runs.
struct AdOverlayState {
  bool visible = false;
  AdKind kind = AdKind::Rewarded;
  double remaining = 0.0;  // seconds until it finishes by itself
  double duration = 0.0;
};

class DesktopPublisherServices final : public PublisherServices {
 public:
  // reportsFile: JSON lines, one per report ("" keeps no file). adSeconds: how long an ad runs (about 3 s).
  DesktopPublisherServices(std::filesystem::path reportsFile, std::string sampleGroup, double adSeconds = 3.0);
  ~DesktopPublisherServices() override;

  void ReportGameStarted(int level) override;
  void ReportGameFinished(bool levelComplete, float score) override;
  void ShowRewardedAd(std::function<void(bool)> onResult) override;
  void SetInterstitialInterval(float seconds) override { interstitialInterval_ = seconds; }
  void InitializeInterstitialAds() override { interstitialsReady_ = true; }
  bool IsAdVisible() const override { return current_.visible; }
  void ShowInterstitialAd(std::function<void()> onClosed, float delay, bool force) override;
  bool IsInSampleGroup(std::string_view group) const override { return group == sampleGroup_; }
  void ShowSettings() override;
  void Tick(double unscaledSeconds) override;
  void CancelPending() override;

  const AdOverlayState& overlay() const { return current_; }
  // The player's answer on the overlay: Finish() counts as watched, Skip() as not.
  void Finish();
  void Skip();
  float interstitialInterval() const { return interstitialInterval_; }
  int reportsWritten() const { return reportsWritten_; }

 private:
  struct Request {
    AdKind kind;
    std::function<void(bool)> onResult;
    std::function<void()> onClosed;
    bool answerNow = false;  // refused (another ad runs): answered at the next tick without showing
  };
  void Append(const std::string& jsonLine);
  void Answer(Request& r, bool watched);
  void ShowNext();
  void EndShown(bool watched);

  std::filesystem::path reportsFile_;
  std::string sampleGroup_;
  double adSeconds_;
  float interstitialInterval_ = 0.0f;
  bool interstitialsReady_ = false;
  AdOverlayState current_;
  std::vector<Request> queue_;  // front is the one on screen while current_.visible
  int reportsWritten_ = 0;
  bool reportErrorLogged_ = false;
};

}  // namespace game
