#pragma once
// SoundPlayer: the game's named sounds ("Click", "Win", "Lose", ...). Clips are registered by name from the
// sound configuration; playing a name without a clip does nothing, so a silent build still runs.
#include <string>
#include <string_view>

namespace game {

class SoundPlayer {
 public:
  static void PlayOneShot(std::string_view name);
  // One-shots asked for since start, for tests and reports. Counting never allocates: the names live in a
  // fixed table of 128.
  static int playedCount(std::string_view name);
  static void ResetCountsForTests();
};

}  // namespace game
