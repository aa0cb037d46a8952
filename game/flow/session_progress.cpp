/*
 * Keeps a run's level visits, wins and peak piece count in memory until a report asks for them.
 * Tick samples the global level and resource state and stores the clock; OnWin, called by the
 * event bus, stamps wins with that stored time, so a win is dated by the latest Tick. Write only
 * reads.
 */
#include "game/flow/session_progress.h"

#include <algorithm>

#include "engine/app/report.h"
#include "game/digging/resource_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/player_stats.h"

namespace game {

SessionProgress::SessionProgress() {
  EventManager::Add(GameFlowEvents::kOnWin, MakeCallback<&SessionProgress::OnWin>(this)).AddTo(events_);
}

// The registered callback holds a raw this pointer; disposing here removes it while wins_ is still
// alive.
SessionProgress::~SessionProgress() { events_.Dispose(); }

void SessionProgress::Tick(double simulatedSeconds) {
  now_ = simulatedSeconds;
  piecesLiveMax_ = std::max(piecesLiveMax_, static_cast<int>(ResourceManager::Get().size()));
  const LevelDataBase* level = LevelManager::CurrentLevelData;
  // Levels are compared by address: the same object seen again adds no visit unless a Tick saw
  // null in between.
  if (level == lastLevel_) return;
  lastLevel_ = level;
  if (level) visited_.push_back(level->Name);
}

void SessionProgress::OnWin() {
  // After a win at 100 s, another for the same level at 129 s is dropped, but one at 130 s is
  // recorded.
  const LevelDataBase* level = LevelManager::CurrentLevelData;
  // The next-level panel raises the win again on its way on: one entry per level.
  if (!wins_.empty() && level && wins_.back().level == level->Name && now_ - wins_.back().seconds < 30)
    return;
  const LevelStepProgression* steps = LevelStepProgression::Instance;
  wins_.push_back({level ? level->Name : std::string(), now_, steps ? steps->GetReachedProgressLevels() : 0});
}

void SessionProgress::Write(vl::Report& report) const {
  report.Set("levelsCompleted", PlayerStats::GetWinsCount());
  vl::ReportArray& visited = report.Array("levelsVisited");
  for (const std::string& name : visited_) visited.Add(name);
  vl::ReportArray& wins = report.Array("wins");
  for (const Win& win : wins_) {
    vl::Report& entry = wins.AddObject();
    entry.Set("level", win.level);
    entry.Set("seconds", win.seconds);
    entry.Set("stars", win.stars);
  }
  report.Set("piecesLiveMax", piecesLiveMax_);
}

}  // namespace game
