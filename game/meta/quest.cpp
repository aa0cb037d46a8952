/*
 * Turns two variable snapshots, or two tick counts, into a quest's progress and its used life time
 * as plain arithmetic without stored state, both as fractions that may run past 1.
 */
#include "game/meta/quest.h"

#include <algorithm>

namespace game {

namespace {
float Total(const VariableData& d, bool added) { return added ? d.AddValue() : d.ReducedValue(); }
}  // namespace

float QuestCompletion::StartValue(const VariableData& start, const VariableData&) const {
  if (type == QuestCompletionType::MaxScore) return _isAttachedToStartScore ? start.MaxValue() : 0.0f;
  return 0.0f;
}

// An attached MaxScore quest with a maximum of 5 at the start and 7 now gives 2; unattached it
// gives 7, so what was reached earlier counts too.
float QuestCompletion::Value(const VariableData& start, const VariableData& current) const {
  if (type == QuestCompletionType::MaxScore) return current.MaxValue() - StartValue(start, current);
  return Total(current, IsPositiveOrNegative) - Total(start, IsPositiveOrNegative);
}

float QuestCompletion::Progress(const VariableData& start, const VariableData& current) const {
  if (_targetScore <= 0.0f) return 1.0f;
  return Value(start, current) / _targetScore;
}

int64_t QuestLifeTime::RemainingTicks(uint64_t start, uint64_t current) const {
  return static_cast<int64_t>(SecondsInTicks()) - static_cast<int64_t>(ElapsedTicks(start, current));
}

float QuestLifeTime::Progress(uint64_t start, uint64_t current) const {
  if (!IsCounted()) return 0.0f;
  // A zero period would divide by zero below, so it counts as used up at once.
  if (Seconds <= 0) return 1.0f;
  return static_cast<float>(ElapsedTicks(start, current)) / static_cast<float>(SecondsInTicks());
}

uint64_t QuestLifeTime::InitStartTime(uint64_t nowTicks) const {
  return type == QuestLifeTimeType::RealTime ? nowTicks : 0;
}

}  // namespace game
