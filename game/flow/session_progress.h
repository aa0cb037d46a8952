#pragma once
// SessionProgress: what a run did with the levels, for the run report. It follows the level manager's
// current level (each level built, in order, by name), the wins ("OnWin": the level and the simulated time
// it was won at), and the most sand pieces live at once. Per frame it reads two values; it allocates only
// when a level is built or won.
#include <string>
#include <vector>

#include "game/ground/events/event_manager.h"

namespace vl {
class Report;
}

namespace game {

class LevelDataBase;

class SessionProgress {
 public:
  SessionProgress();
  ~SessionProgress();

  void Tick(double simulatedSeconds);  // once per frame
  // levelsCompleted (the stored wins), levelsVisited (names in build order), wins ({level, seconds, stars}),
  // piecesLiveMax.
  void Write(vl::Report& report) const;

  int piecesLiveMax() const { return piecesLiveMax_; }
  const std::vector<std::string>& visited() const { return visited_; }

 private:
  struct Win {
    std::string level;
    double seconds = 0;
    int stars = 0;  // steps of the level reached when it was won
  };
  void OnWin();

  EventDisposal events_;
  const LevelDataBase* lastLevel_ = nullptr;
  std::vector<std::string> visited_;
  std::vector<Win> wins_;
  double now_ = 0;
  int piecesLiveMax_ = 0;
};

}  // namespace game
