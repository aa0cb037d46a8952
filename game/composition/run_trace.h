#pragma once
// RunTrace: the balancing trace of a run (--trace FILE). Once per simulated second of the run (unscaled: a
// pause does not stop it) it appends one JSON line:
//   {"t":12,"coins":140,"coinsEarned":305,"coinsSpent":150,"level":"Sunny Shore","stars":1,
//    "upgradesBought":1,"loadFill":0.42}
// coins: the balance; coinsEarned: what every unit sold so far was worth; loadFill: the load box's filled
// share of what its lifting capacity unlocks. Each line is formatted into a fixed buffer and written
// through the C library, so tracing adds no allocation to a frame; the file is flushed at every line (a run
// that is killed keeps what it measured) and closed at the end.
#include <cstdio>
#include <string>

namespace game {

class RunTrace {
 public:
  // Opens (truncates) `path`; false, with a line in the log, when it cannot.
  bool Open(const std::string& path);
  ~RunTrace();

  // Once per frame: writes the lines of the whole seconds that have passed up to `simulatedSeconds`.
  void Tick(double simulatedSeconds);
  int lines() const { return lines_; }

 private:
  void WriteLine(long second);
  std::FILE* file_ = nullptr;
  long nextSecond_ = 0;
  int lines_ = 0;
};

}  // namespace game
