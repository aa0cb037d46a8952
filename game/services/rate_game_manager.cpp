/*
 * Points Instance at the component that woke last and logs a review request only while isShowed is
 * false.
 */
#include "game/services/rate_game_manager.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

RateGameManager* RateGameManager::Instance = nullptr;

void RateGameManager::ShowRateGooglePlayWindow() {
  if (isShowed) return;
  isShowed = true;
  ++requests_;
  vl::Log("Store review requested");
}

void RateGameManager::Awake() { Instance = this; }

void RateGameManager::OnDestroy() {
  // A later component may have replaced Instance already; its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(RateGameManager) { vl::ComponentClass<RateGameManager>("RateGameManager"); }

}  // namespace game
