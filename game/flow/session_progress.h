#pragma once
// SessionProgress: what a run did with the levels, for the run report. It follows the level manager's
// current level (each level built, in order, by name), the wins ("OnWin": the level, the simulated time it
// was won at, its stars and the share of its sand dug), the stars reached on each level, the pacing of the
// run (when the first coins came, and for each main level built when its first and its last star were
// reached, from its start) and the most sand pieces live at once. Per frame it reads a few values; it
// allocates only when a level is built or won.
#include <cstdint>
#include <map>
#include <optional>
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

  // Once per frame. `coinsEarned`: coins of every unit sold so far (the first non-zero value is the run's
  // first coins).
  void Tick(double simulatedSeconds, int64_t coinsEarned = 0);
  // levelsCompleted (the stored wins), levelsVisited (names in build order), wins ({level, seconds, stars,
  // dugFraction}), stars ({level: most reached}), piecesLiveMax, and into `pacing`: firstCoinsSeconds and
  // levels ([{level, firstStarSeconds, allStarsSeconds}], null where not reached).
  void Write(vl::Report& report, vl::Report& pacing) const;

  int piecesLiveMax() const { return piecesLiveMax_; }
  const std::vector<std::string>& visited() const { return visited_; }

 private:
  struct Win {
    std::string level;
    double seconds = 0;
    int stars = 0;           // steps of the level reached when it was won
    float dugFraction = 0;   // the level's share of sand dug when it was won
  };
  struct LevelPace {
    std::string level;
    double startedAt = 0;
    bool started = false;  // its game has started ("StartGame")
    std::optional<double> firstStar;  // seconds from the start
    std::optional<double> allStars;
  };
  void OnWin();
  void OnStartGame();
  void TrackStars();

  EventDisposal events_;
  const LevelDataBase* lastLevel_ = nullptr;
  std::vector<std::string> visited_;
  std::vector<Win> wins_;
  std::vector<LevelPace> paces_;  // main levels, in the order built
  std::map<std::string, int, std::less<>> stars_;
  int lastStars_ = 0;
  bool counting_ = false;  // the current level's game has started: its stars are its own
  double now_ = 0;
  std::optional<double> firstCoins_;
  int piecesLiveMax_ = 0;
};

}  // namespace game
