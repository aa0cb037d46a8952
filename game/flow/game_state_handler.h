#pragma once
// GameStateHandler: whether a game is started, as the bus says ("StartGame" sets it, "EndGame" clears it).
// Win and fail are accepted only while it is set.
#include "engine/core/component.h"
#include "game/ground/events/event_manager.h"

namespace game {

class GameStateHandler : public vl::Component {
 public:
  static GameStateHandler* Instance;
  bool IsStarted = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnStartGame() { IsStarted = true; }
  void OnEndGame() { IsStarted = false; }
  EventDisposal disposal_;
};

}  // namespace game
