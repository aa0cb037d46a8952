#pragma once
// GameLogic: the flow controller of the game scene. Prepares the level, starts a game, pauses, ends it with a
// win or a fail, advances to the next level and restarts; everything it does is announced on the bus.
//
//   Preparing --(level built, staged start done)--> Ready --StartGame--> Started --win/fail--> Ended
//   Ended --(delayed popup)--> "NextLevel" or "Restart" --> Preparing;  Paused is a flag over any state.
#include <cstdint>

#include "engine/core/ref.h"
#include "game/economy/currency_reward.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"
#include "game/persistence/snapshot_levels.h"

namespace game {

class GameEventsHolder;
class InGameEarnedCurrency;

class GameLogic : public ExtendedMono, public ISnapshotLevels {
 public:
  static GameLogic* Instance;

  GameEventsHolder* Events = nullptr;      // found among its children at creation
  InGameEarnedCurrency* earned = nullptr;  // the level's earnings, found among its children
  int PreviousLevelIndex = -1;             // the level index at the last snapshot restore

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void StartGame();
  void PreStartGame();
  void SetPause();
  void SetPauseSettings();
  void LevelWin();
  void LevelFail();
  void NextLevel();
  void Restart();
  void PrepareGame();
  int CalculateTime() const;  // whole seconds since this controller was created

  // PreviousLevelIndex against the level manager's CurrentLevelIndex, for the scene snapshot.
  bool LevelChangedSinceRestore() const override;
  void MarkLevelRestored() override;

  int preparations() const { return preparations_; }

 private:
  void CallEndGameEvents();
  void CallLevelWinEvents();
  void CallLevelFailEvents();

  EventDisposal disp_;
  int64_t startTime_ = 0;  // local date-time ticks at creation
  int preparations_ = 0;
};

}  // namespace game
