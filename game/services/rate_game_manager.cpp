/*
 * Runs the rating request as a routine that waits for two asynchronous answers in turn.
 * ShowRateGooglePlayWindow sets isShowed and starts Review, which asks the review service for its
 * information and then launches the flow with it. A failed step clears isShowed, so a later call
 * may try again.
 */
#include "game/services/rate_game_manager.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/time/routine.h"
#include "game/services/store_review.h"

namespace game {

RateGameManager* RateGameManager::Instance = nullptr;

namespace {
int g_requested = 0;
}

void RateGameManager::ShowRateGooglePlayWindow() {
  if (isShowed) return;
  // Set before the routine starts, so a second call during the wait returns early.
  isShowed = true;
  ++requests_;
  ++g_requested;
  StartRoutine(Review());
}

vl::Routine RateGameManager::Review() {
  if (!review_) review_ = std::make_unique<DesktopStoreReview>(scene());
  // The operations answer in a later frame, possibly after this routine was cancelled with its owner: what
  // they say goes to a state the callbacks share, never into the routine's frame.
  struct State {
    // An optional tells "no answer yet" from an empty string, which means success.
    std::optional<std::string> requestError, launchError;
    ReviewInfo info;
  };
  auto state = std::make_shared<State>();
  review_->RequestReviewFlow([state](const std::string& error, const ReviewInfo& given) {
    state->requestError = error;
    state->info = given;
  });
  // An answer given inside the call itself is already in the state, so this wait finds it too.
  auto requested = vl::Until([state] { return state->requestError.has_value(); });
  co_await requested;
  if (!state->requestError->empty()) {
    vl::LogError("Google play requestFlowOperation error : " + *state->requestError);
    isShowed = false;
    co_return;
  }
  review_->LaunchReviewFlow(state->info, [state](const std::string& error) { state->launchError = error; });
  auto launched = vl::Until([state] { return state->launchError.has_value(); });
  co_await launched;
  if (!state->launchError->empty()) {
    vl::LogError("Google play launchFlowOperation error : " + *state->launchError);
    isShowed = false;
  }
}

// Takes ownership; after a null, the next Review creates the desktop one.
void RateGameManager::UseReview(std::unique_ptr<IStoreReview> review) { review_ = std::move(review); }

int RateGameManager::requestedThisRun() { return g_requested; }
// Clears only the shared counter; a manager's own requests_ and isShowed stay.
void RateGameManager::ResetCounts() { g_requested = 0; }

// Defined here because destroying the unique_ptr member needs the complete IStoreReview type,
// which the header only declares.
RateGameManager::RateGameManager() = default;
RateGameManager::~RateGameManager() = default;

void RateGameManager::Awake() { Instance = this; }

void RateGameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(RateGameManager) { vl::ComponentClass<RateGameManager>("RateGameManager"); }

}  // namespace game
