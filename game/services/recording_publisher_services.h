/*
 * Keeps the arguments or a count of the calls it receives, and holds ad callbacks until AnswerAll
 * or CancelPending runs them. Tick is not overridden, so no answer arrives by itself as frames
 * pass.
 */
#pragma once
// A test double: records every call and answers ads when told to, each request exactly once.
#include <string>
#include <vector>

#include "game/services/publisher_services.h"

namespace game {

class RecordingPublisherServices final : public PublisherServices {
 public:
  struct Finished {
    bool levelComplete;
    float score;
  };
  std::vector<int> started;
  std::vector<Finished> finished;
  std::vector<std::function<void(bool)>> rewarded;   // open rewarded requests
  std::vector<std::function<void()>> interstitials;  // open interstitial requests
  std::string sampleGroup = "A";
  float interstitialInterval = 0;
  int interstitialInits = 0;
  int settingsShown = 0;

  void ReportGameStarted(int level) override { started.push_back(level); }
  void ReportGameFinished(bool c, float s) override { finished.push_back({c, s}); }
  void ShowRewardedAd(std::function<void(bool)> onResult) override {
    rewarded.push_back(std::move(onResult));
  }
  void SetInterstitialInterval(float seconds) override { interstitialInterval = seconds; }
  void InitializeInterstitialAds() override { ++interstitialInits; }
  // Open interstitials count as visible too, until they are answered.
  bool IsAdVisible() const override { return !rewarded.empty() || !interstitials.empty(); }
  void ShowInterstitialAd(std::function<void()> onClosed, float, bool) override {
    interstitials.push_back(std::move(onClosed));
  }
  bool IsInSampleGroup(std::string_view group) const override { return group == sampleGroup; }
  void ShowSettings() override { ++settingsShown; }

  // Answers every open request.
  void AnswerAll(bool watched) {
    // Both lists are emptied before any callback runs, because a callback may request another ad.
    // That request joins the fresh list and stays open until the next AnswerAll, instead of
    // growing a vector during its own loop.
    auto r = std::move(rewarded);
    auto i = std::move(interstitials);
    rewarded.clear();
    interstitials.clear();
    // Rewarded requests come first, in request order. Callbacks must not be empty: calling an
    // empty std::function throws.
    for (auto& f : r) f(watched);
    for (auto& f : i) f();
  }
  void CancelPending() override { AnswerAll(false); }
};

}  // namespace game
