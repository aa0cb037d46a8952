#pragma once
// The store's in-app review, as the rating request uses it: request a review flow, then launch it with what
// the request gave. Each operation answers exactly once, on the main thread, in a later frame; an empty
// error means success.
//
// The desktop has no store: DesktopStoreReview asks in the game's own popup ("RateGamePopup"), once. The
// answer is remembered ("RateGame.Answer": 1 yes, 2 no); after it the request still succeeds but carries
// nothing to show, and the launch ends at once.
#include <functional>
#include <string>

namespace vl {
class Scene;
}

namespace game {

struct ReviewInfo {
  bool nothingToShow = false;  // the player answered already
};

class IStoreReview {
 public:
  virtual ~IStoreReview() = default;
  virtual void RequestReviewFlow(std::function<void(const std::string& error, const ReviewInfo& info)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(const std::string& error)> done) = 0;
};

class DesktopStoreReview final : public IStoreReview {
 public:
  static constexpr const char* kAnswerKey = "RateGame.Answer";
  static constexpr const char* kPopupName = "RateGamePopup";

  explicit DesktopStoreReview(vl::Scene& scene) : scene_(scene) {}
  void RequestReviewFlow(std::function<void(const std::string& error, const ReviewInfo& info)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(const std::string& error)> done) override;

 private:
  vl::Scene& scene_;
};

}  // namespace game
