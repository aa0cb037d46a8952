/*
 * Shows or hides one scene object in answer to two storage events. Awake subscribes a handler to
 * each and puts both subscriptions in disposal_; OnDestroy disposes of them together, which ends
 * the component's part in these events.
 */
#include "game/digging/full_notification.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/ground/events/event_manager.h"

namespace game {

void FullNotification::Awake() {
  EventManager::Add(PlayerShovelResourcesStorage::kFulledEvent,
                    MakeCallback(this, &FullNotification::OnFulled))
      .AddTo(disposal_);
  EventManager::Add(PlayerShovelResourcesStorage::kNotFulledEvent,
                    MakeCallback(this, &FullNotification::OnNotFulled))
      .AddTo(disposal_);
}

void FullNotification::OnDestroy() { disposal_.Dispose(); }

void FullNotification::OnFulled() {
  // The reference is resolved at each event, so with no root set the event changes nothing.
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
}

void FullNotification::OnNotFulled() {
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

VL_REGISTER(FullNotification) {
  vl::ComponentClass<FullNotification>("FullNotification").Field("_root", &FullNotification::_root);
}

}  // namespace game
