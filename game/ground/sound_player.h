#pragma once
// SoundPlayer: the game's named sounds ("Click", "Win", "Lose", ...). Clips are registered by name from the
// sound configuration; playing a name without a clip does nothing, so a silent build still runs.
#include <string>
#include <string_view>

namespace game {

class SoundPlayer {
 public:
  static void PlayOneShot(std::string_view name);
  static int playedCount(std::string_view name);  // one-shots asked for since start, for tests and reports
  static void ResetCountsForTests();
};

}  // namespace game
