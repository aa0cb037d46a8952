#pragma once
// The flow's designer-wired pieces: the settings action of the interface, and the forwarding of the flow's
// events to scriptable event assets that level and interface data listen to.
#include <functional>

#include "engine/core/ref.h"
#include "game/ground/scriptable_events.h"
#include "game/ground/trigger_actions.h"

namespace game {

class GameEventsHolder;

// Opens "SettingsPopup" on the active screen, then the publisher's settings view.
class OpenSettingsAction : public ActionBase {
 public:
  static constexpr const char* kPopup = "SettingsPopup";
  void Fire() override;
};

// While enabled, the flow's Preparing, Started, Ended, Won and Lost reach the matching event assets (those
// set; an unset one is skipped).
class ScriptableEventsProvider : public vl::Component {
 public:
  VoidEvent* _gamePreparing = nullptr;
  VoidEvent* _gameStarted = nullptr;
  VoidEvent* _gameEnded = nullptr;
  VoidEvent* _levelWon = nullptr;
  VoidEvent* _levelLost = nullptr;
  vl::Ref<GameEventsHolder> _holder;  // the events holder; this object's or its parent's when unset

  void OnEnable() override;
  void OnDisable() override;

 private:
  GameEventsHolder* Holder();
  GameEventsHolder* attached_ = nullptr;
};

}  // namespace game
