#pragma once
// Quests: goals on tracked variables ("sell 200 units", "reach 3 stars"), authored in
// Configs/QuestsConfig.json. A quest measures progress from a snapshot of its variable taken when it was
// given; it may expire after a life time of real or in-game seconds.
//
// Ticks are 100 ns ticks of the wall clock (UTC), as the engine's WallClock gives them.
#include <cstdint>
#include <string>

#include "game/economy/currency_reward.h"
#include "game/services/variable_tracker.h"

namespace game {

enum class QuestCompletionType : int32_t { MaxScore = 0, GetScore = 1 };

// How progress is measured. MaxScore: the variable's maximum (from the maximum at the start when attached
// to the start score, else from 0). GetScore: the variable's added total (IsPositiveOrNegative) or reduced
// total, from the start's.
struct QuestCompletion {
  QuestCompletionType type = QuestCompletionType::GetScore;
  float _targetScore = 1;
  bool _isAttachedToStartScore = false;  // MaxScore
  bool IsPositiveOrNegative = true;      // GetScore: true the added total, false the reduced total

  float TargetScore() const { return _targetScore; }
  float StartValue(const VariableData& start, const VariableData& current) const;
  float Value(const VariableData& start, const VariableData& current) const;
  float Progress(const VariableData& start, const VariableData& current) const;  // 1 or more: done
};

enum class QuestLifeTimeType : int32_t { Infinity = 0, RealTime = 1, InGameTime = 2 };

// When a quest expires: never (Infinity), Seconds of wall-clock time (RealTime) or of play (InGameTime).
struct QuestLifeTime {
  static constexpr uint64_t kTicksPerSecond = 10'000'000;
  QuestLifeTimeType type = QuestLifeTimeType::Infinity;
  int Seconds = 0;  // 0 for a counted one: expired at its first tick

  bool IsCounted() const { return type != QuestLifeTimeType::Infinity; }
  uint64_t SecondsInTicks() const { return static_cast<uint64_t>(Seconds) * kTicksPerSecond; }
  // Elapsed ticks between start and current, 0 when the clock went back past the start.
  static uint64_t ElapsedTicks(uint64_t start, uint64_t current) { return current > start ? current - start : 0; }
  int64_t RemainingTicks(uint64_t start, uint64_t current) const;
  float Progress(uint64_t start, uint64_t current) const;  // 0 for Infinity; 1 or more: expired
  uint64_t InitStartTime(uint64_t nowTicks) const;  // RealTime: now; InGameTime: 0
};

struct Quest {
  std::string Name;  // identity: stored records name their quest by it
  std::string HeaderName;
  std::string Description;
  QuestCompletion CompletionType;
  TrackingVariable AttachedVariable;
  CurrencyReward Reward;
  QuestLifeTime LifeTime;
};

}  // namespace game
