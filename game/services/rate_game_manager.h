#pragma once
// RateGameManager: asks the player once per process for a store rating. This is the least the sale zone
// needs (the request after enough sold units); the store's review flow itself comes with the store
// services, and until then a request is only logged.
#include "engine/core/component.h"

namespace game {

class RateGameManager : public vl::Component {
 public:
  static RateGameManager* Instance;

  bool isShowed = false;  // the rating prompt was requested in this process

  // Nothing when already requested; otherwise marks it requested and starts the review flow.
  void ShowRateGooglePlayWindow();
  int requestCount() const { return requests_; }  // flows started (0 or 1 unless a flow failed)

  void Awake() override;
  void OnDestroy() override;

 private:
  int requests_ = 0;
};

}  // namespace game
