#pragma once
// Counters of the player's play, kept in the preferences store.
#include <string>

namespace game {

struct PlayerStats {
  static constexpr const char* kPlaysKey = "PlaysCount";
  static constexpr const char* kWinsKey = "PlayerStats_WinsCount";
  static int PlaysCount();
  static void SetPlaysCount(int value);
  static int GetWinsCount();
  static void AddWinsInCount(int n);
};

struct GlobalParameters {
  // "ATTEMPT_COUNT_{index}": the attempts at the level of that index (the level manager's current one).
  static std::string AttemptKey(int levelIndex);
  static int AttemptCount(int levelIndex);
  static void SetAttemptCount(int levelIndex, int value);
  // "LEVELNUM": a double kept as text in the invariant form; "1" when absent or unreadable.
  static double DoubleLevelNumber();
  static void SetDoubleLevelNumber(double value);
  // "SkinID": the ID of the older skin list's skin the vehicle wears (0 when none was chosen).
  static constexpr const char* kSkinIdKey = "SkinID";
  static int SkinID();
  static void SetSkinID(int id);
};

}  // namespace game
