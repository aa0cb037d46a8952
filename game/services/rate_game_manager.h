#pragma once
// RateGameManager: asks the player for a rating once the vehicle has sold more than 999 units, at most
// once per process unless a step of the review flow failed. The flow: request a review flow and wait for
// it; on failure log "Google play requestFlowOperation error : <code>", allow a later request and stop
// there (launching without the request's information shows nothing); else launch it and wait; on failure
// log "Google play launchFlowOperation error : <code>" and allow a later request.
#include <memory>

#include "engine/core/component.h"

namespace game {

class IStoreReview;

class RateGameManager : public vl::Component {
 public:
  static RateGameManager* Instance;

  bool isShowed = false;  // the rating prompt was requested in this process

  // Nothing when already requested; otherwise marks it requested and starts the review flow.
  void ShowRateGooglePlayWindow();
  int requestCount() const { return requests_; }  // flows started (0 or 1 unless a flow failed)
  static int requestedThisRun();                  // flows started by any manager in this run
  static void ResetCounts();

  void UseReview(std::unique_ptr<IStoreReview> review);  // tests; the desktop's popup otherwise

  RateGameManager();
  ~RateGameManager() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  vl::Routine Review();
  std::unique_ptr<IStoreReview> review_;
  int requests_ = 0;
};

}  // namespace game
