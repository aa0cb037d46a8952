#include "game/services/desktop_publisher_services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/core/log.h"

namespace game {

DesktopPublisherServices::DesktopPublisherServices(std::filesystem::path reportsFile, std::string sampleGroup)
    : reportsFile_(std::move(reportsFile)), sampleGroup_(std::move(sampleGroup)) {
  queue_.reserve(8);  // an ad and the offers asked while it shows: no growth when the first one comes
  answering_.reserve(8);
}

DesktopPublisherServices::~DesktopPublisherServices() = default;

void DesktopPublisherServices::Append(const std::string& jsonLine) {
  if (reportsFile_.empty()) return;
  std::ofstream out(reportsFile_, std::ios::app);
  if (!out) {
    if (!reportErrorLogged_) vl::LogError("publisher: cannot append reports to " + reportsFile_.string());
    reportErrorLogged_ = true;
    return;
  }
  out << jsonLine << '\n';
  ++reportsWritten_;
}

namespace {
long long UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void DesktopPublisherServices::ReportGameStarted(int level) {
  Append(R"({"event":"game_started","level":)" + std::to_string(level) + R"(,"time":)" +
         std::to_string(UnixSeconds()) + "}");
}

void DesktopPublisherServices::ReportGameFinished(bool levelComplete, float score) {
  char score_text[32];
  std::snprintf(score_text, sizeof score_text, "%.0f", static_cast<double>(score));
  Append(std::string(R"({"event":"game_finished","levelComplete":)") + (levelComplete ? "true" : "false") +
         R"(,"score":)" + score_text + R"(,"time":)" + std::to_string(UnixSeconds()) + "}");
}

void DesktopPublisherServices::ShowRewardedAd(std::function<void(bool)> onResult) {
  queue_.push_back({std::move(onResult), nullptr, current_.visible});
  if (!current_.visible) ShowNext();
}

void DesktopPublisherServices::ShowInterstitialAd(std::function<void()> onClosed, float, bool) {
  ++interstitialsRequested_;
  queue_.push_back({nullptr, std::move(onClosed), true});
}

void DesktopPublisherServices::ShowSettings() { Append(R"({"event":"settings_shown"})"); }

void DesktopPublisherServices::ShowNext() {
  for (const Request& r : queue_) {
    if (r.answerNow) continue;
    current_.visible = true;
    return;
  }
  current_ = {};
}

void DesktopPublisherServices::Answer(Request& r, bool watched) {
  // Moved out first: a callback may ask for another ad.
  auto onResult = std::move(r.onResult);
  auto onClosed = std::move(r.onClosed);
  if (onResult) onResult(watched);
  if (onClosed) onClosed();
}

void DesktopPublisherServices::Tick(double) {
  // Refused requests and interstitials are answered here, each once, a frame after they were made. They are
  // taken out first: a callback may make a new request, which waits for the next frame.
  const auto due = [](const Request& r) { return r.answerNow; };
  if (answering_.size() > 0 || std::none_of(queue_.begin(), queue_.end(), due)) return;  // not re-entered
  for (Request& r : queue_)
    if (r.answerNow) answering_.push_back(std::move(r));
  std::erase_if(queue_, due);
  for (Request& r : answering_) Answer(r, false);
  answering_.clear();  // kept storage: answering an ad allocates nothing
}

void DesktopPublisherServices::Take() { EndShown(true); }

void DesktopPublisherServices::Decline() { EndShown(false); }

void DesktopPublisherServices::EndShown(bool watched) {
  if (!current_.visible) return;
  // The offer on screen is the first request that was not refused.
  auto it = std::find_if(queue_.begin(), queue_.end(), [](const Request& r) { return !r.answerNow; });
  if (it == queue_.end()) {
    current_ = {};
    return;
  }
  Request r = std::move(*it);
  queue_.erase(it);
  current_ = {};
  Answer(r, watched);
  if (!current_.visible) ShowNext();
}

void DesktopPublisherServices::CancelPending() {
  std::vector<Request> open;
  open.swap(queue_);
  current_ = {};
  for (Request& r : open) Answer(r, false);
}

}  // namespace game
