#pragma once
// GameEventsHolder: the flow's state flags and the callback slots the scriptable events attach to.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class GameEventsHolder : public vl::Component {
 public:
  using Slot = std::vector<std::function<void()>>;

  bool IsPaused = false;
  bool IsStarted = false;
  bool IsPlaying() const { return IsStarted && !IsPaused; }
  // Why the pause popup opens, shown under its title: empty for a pause the player asked for. The popup
  // takes it (and clears it) as it opens.
  std::string PauseReason;
  static bool IsFirstOpen;  // true from program start until the first game starts

  Slot Preparing, Started, Won, Lost, Ended;

  void OnGameStarted();
  void OnPreparing() { Run(Preparing); }
  void OnGameEnded();
  void OnWin();
  void OnFail();

 private:
  static void Run(const Slot& slot);
};

}  // namespace game
