/*
 * Forwards the flow's events to scriptable event assets and opens the settings. An enabled
 * provider finds its events holder and appends one forwarding callback per set asset to the
 * holder's slots; when the holder runs a slot, the callback invokes the asset. Disabling takes the
 * callbacks out of the holder remembered in attached_.
 */
#include "game/flow/flow_actions.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/flow/game_events_holder.h"
#include "game/ground/popup_host.h"
#include "game/services/publisher_services.h"

namespace game {
namespace {

// A slot entry that names its provider, so that detaching removes exactly what was attached.
struct Forward {
  const ScriptableEventsProvider* provider;
  VoidEvent* event;
  void operator()() const {
    if (event) event->Invoke();
  }
};

void Attach(GameEventsHolder::Slot& slot, const ScriptableEventsProvider* provider, VoidEvent* event) {
  if (event) slot.push_back(Forward{provider, event});
}

void Detach(GameEventsHolder::Slot& slot, const ScriptableEventsProvider* provider) {
  // A slot may hold callbacks from other code: target<Forward>() gives null for those, so they
  // stay, and a Forward goes only if it carries this provider's pointer.
  std::erase_if(slot, [provider](const std::function<void()>& f) {
    const Forward* forward = f.target<Forward>();
    return forward && forward->provider == provider;
  });
}

}  // namespace

void OpenSettingsAction::Fire() {
  // The two steps are independent: without a popup host the publisher's view is still asked for.
  if (IPopupHost* host = FindPopupHost(scene())) host->OpenShortPopup(kPopup, false, nullptr, nullptr);
  if (PublisherServices* services = PublisherServices::Instance()) services->ShowSettings();
}

GameEventsHolder* ScriptableEventsProvider::Holder() {
  if (GameEventsHolder* holder = _holder.Get()) return holder;
  return gameObject().GetComponentInParent<GameEventsHolder>();
}

void ScriptableEventsProvider::OnEnable() {
  // Remembered so that OnDisable detaches from the holder used here, even if _holder points
  // elsewhere by then.
  attached_ = Holder();
  if (!attached_) return;
  Attach(attached_->Preparing, this, _gamePreparing);
  Attach(attached_->Started, this, _gameStarted);
  Attach(attached_->Ended, this, _gameEnded);
  Attach(attached_->Won, this, _levelWon);
  Attach(attached_->Lost, this, _levelLost);
}

void ScriptableEventsProvider::OnDisable() {
  if (!attached_) return;
  for (GameEventsHolder::Slot* slot :
       {&attached_->Preparing, &attached_->Started, &attached_->Ended, &attached_->Won, &attached_->Lost})
    Detach(*slot, this);
  attached_ = nullptr;
}

VL_REGISTER(FlowActions) {
  vl::ComponentClass<OpenSettingsAction>("OpenSettingsAction").Base<ActionBase>();
  vl::ComponentClass<ScriptableEventsProvider>("ScriptableEventsProvider")
      .Field("_gamePreparing", &ScriptableEventsProvider::_gamePreparing)
      .Field("_gameStarted", &ScriptableEventsProvider::_gameStarted)
      .Field("_gameEnded", &ScriptableEventsProvider::_gameEnded)
      .Field("_levelWon", &ScriptableEventsProvider::_levelWon)
      .Field("_levelLost", &ScriptableEventsProvider::_levelLost)
      .Field("_holder", &ScriptableEventsProvider::_holder);
}

}  // namespace game
