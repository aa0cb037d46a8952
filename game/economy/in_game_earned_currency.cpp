/*
 * Sums a currency's changes while the component is enabled. Both subscriptions belong to one
 * disposal, so disabling drops them together; the tally itself survives a disable and is cleared
 * by the end-of-game event.
 */
#include "game/economy/in_game_earned_currency.h"

#include "engine/core/registry.h"
#include "game/economy/currency.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"

namespace game {

void InGameEarnedCurrency::OnEnable() {
  // Without a currency, only the end-of-game listener is added.
  if (ObservedCurrency)
    ObservedCurrency->SubscribeCountChanged(MakeCallback<&InGameEarnedCurrency::Earn>(this)).AddTo(disposal_);
  EventManager::Add(GameFlowEvents::kEndGame, MakeCallback<&InGameEarnedCurrency::OnEndGame>(this))
      .AddTo(disposal_);
}

void InGameEarnedCurrency::OnDisable() { disposal_.Dispose(); }

VL_REGISTER(InGameEarnedCurrency) {
  vl::ComponentClass<InGameEarnedCurrency>("InGameEarnedCurrency")
      .Field("ObservedCurrency", &InGameEarnedCurrency::ObservedCurrency)
      .Field("Currency", &InGameEarnedCurrency::ObservedCurrency);
}

}  // namespace game
