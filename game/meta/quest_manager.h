#pragma once
// QuestManager: the quests given to the player. Each given quest is a QuestData record, stored through
// SaveSystem as "Quests." + its index (JSON of ScriptableName, StartData, StartTime, Time) with the count
// under "Quests.Count". Records survive restarts; a stored record that does not parse, or names a quest the
// configuration no longer has, is dropped with one log line.
//
// Tick (about once a second, from the QuestsUpdater) advances counted life times and removes the quests
// that ran out. Saving costs no allocation: a tick in play writes its records from the stack.
//
// RealTimeTimer: a period of wall-clock seconds started at a stored time, under its own key (the quests'
// sections use "Meta.QuestsRefushTime.Daily" and "Meta.QuestsRefushTime.Weekly"). A stored start later than
// now (the clock was set back) starts the period again from now instead of leaving it stuck.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/ground/events/callback_list.h"
#include "game/ground/save_system.h"
#include "game/meta/quest.h"

namespace game {

struct QuestsTypeInfo;

struct QuestData {
  std::string ScriptableName;
  VariableData StartData;
  uint64_t StartTime = 0;  // life time start ticks
  uint64_t Time = 0;       // life time ticks at the last tick

  const Quest* Scriptable() const;  // the quest of that name in QuestsConfig; nullptr when gone
  float Progress() const;           // 0 without a quest
  float Value() const;
  float StartValue() const;
  float EndValue() const;  // StartValue + TargetScore
  bool IsCompleted() const { return Progress() >= 1.0f; }
  // False for a quest without a counted life time; otherwise true with the seconds left (negative: over).
  bool TryGetRemainingTime(double& seconds) const;

  float inGameFraction = 0;  // not stored: the part of a second an in-game life time has not counted yet
};

template <>
struct SaveRecord<QuestData> {
  static std::string ToJson(const QuestData& q);
  static bool FromJson(std::string_view text, QuestData& q);
};

class QuestManager {
 public:
  static constexpr std::string_view QUESTS_COUNT_KEY = "Quests.Count";
  static constexpr std::string_view QUESTS_KEY = "Quests.";

  static std::vector<QuestData>& QuestsData();  // loaded on first access
  static void LoadQuests();
  static void GiveQuest(const Quest* quest);  // std::invalid_argument "quest is null" for none
  static void RemoveQuest(size_t index);
  // Pays the quest's reward and removes it when it is completed; false (nothing done) otherwise.
  static bool ClaimQuest(size_t index);
  static void Tick(float dt);  // dt: seconds of play since the last tick
  static void SaveQuestsData();
  static bool IsAutoSave;

  static CallbackList<const QuestData&, int>& CompletionTimeOut();
  static CallbackList<const QuestData&>& QuestReceived();
  static CallbackList<const QuestData&, int>& QuestRemoved();
  static CallbackList<>& AnyQuestDataChanged();

  static int claimedCount();  // quests claimed in this process
  static void ResetForTests();  // forgets the loaded list and the counts (the store keeps its records)
};

class RealTimeTimer {
 public:
  RealTimeTimer(std::string prefsKey, uint32_t durationInSeconds)
      : PrefsKey(std::move(prefsKey)), DurationInSeconds(durationInSeconds) {}
  std::string PrefsKey;
  uint32_t DurationInSeconds = 0;

  bool IsTimeOut();  // true too when no start was ever stored
  void ResetTimerToNow();
  double RemainingSeconds() const;  // from the start last read or set; negative once over
  int64_t StartTicks() const { return start_; }

 private:
  int64_t StoredStart();  // the stored start, parsed again only when its stored text changed
  int64_t start_ = 0;  // wall-clock UTC ticks
  std::string seenText_;  // the stored text last parsed, and what it gave
  int64_t seenStart_ = 0;
  bool seen_ = false;
};

// A section's draw: when its timer has run out, the timer restarts, the section's quests are removed and
// AddedQuestCount quests (the whole pool, with a warning, when it holds no more) are drawn from a shuffled
// copy of the pool. True when it drew.
bool RequestToResetQuests(RealTimeTimer& timer, const QuestsTypeInfo& info);
// Whether the quest named `name` belongs to the pool.
bool PoolHas(const QuestsTypeInfo& info, std::string_view name);

// The wall clock the quests read: the engine's, else the system's (UTC ticks).
int64_t QuestClockNow();

}  // namespace game
