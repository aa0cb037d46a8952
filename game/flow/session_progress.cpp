/*
 * Records how a session goes: levels visited, wins, best stars and the pace of each main level.
 * Tick must be called regularly, as it sets the clock the event handlers read, notices a level
 * change and polls the star count. Counting pauses at a level change and resumes with the
 * start-game event. Write puts the totals into one report and the timings into another.
 */
#include "game/flow/session_progress.h"

#include <algorithm>

#include "engine/app/report.h"
#include "game/digging/resource_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_data.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/player_stats.h"

namespace game {
namespace {

// Reads 0 when there is no player to measure.
float DugFraction() {
  const Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? ClearFraction(player->RemovedCellsCount, player->InitCellsCount) : 0.0f;
}

}  // namespace

SessionProgress::SessionProgress() {
  EventManager::Add(GameFlowEvents::kOnWin, MakeCallback<&SessionProgress::OnWin>(this)).AddTo(events_);
  EventManager::Add(GameFlowEvents::kStartGame, MakeCallback<&SessionProgress::OnStartGame>(this))
      .AddTo(events_);
}

void SessionProgress::OnStartGame() {
  // A level's clock starts when its game does (after the build, the restore and the start screen); stars
  // it brings back from an earlier build are not its pace.
  if (counting_) return;
  counting_ = true;
  const LevelStepProgression* steps = LevelStepProgression::Instance;
  // The baseline: with one star restored, TrackStars sees no change until the count moves away
  // from 1.
  lastStars_ = steps ? steps->GetReachedProgressLevels() : 0;
  // Tutorial levels add no pace, so the last entry may belong to an earlier level that has already
  // started; it must not be restarted.
  if (!paces_.empty() && !paces_.back().started) {
    paces_.back().started = true;
    paces_.back().startedAt = now_;
  }
}

// The handlers are bound to this object, so they have to go before it does.
SessionProgress::~SessionProgress() { events_.Dispose(); }

void SessionProgress::Tick(double simulatedSeconds, int64_t coinsEarned) {
  now_ = simulatedSeconds;
  if (!firstCoins_ && coinsEarned > 0) firstCoins_ = now_;
  piecesLiveMax_ = std::max(piecesLiveMax_, static_cast<int>(ResourceManager::Get().size()));
  const LevelDataBase* level = LevelManager::CurrentLevelData;
  // Levels are told apart by pointer, so building the same level data again adds no new visit.
  if (level != lastLevel_) {
    lastLevel_ = level;
    counting_ = false;  // until its game starts, the progression may still be the old level's
    if (level) {
      visited_.push_back(level->Name);
      // A level visited again keeps its earlier best, since try_emplace leaves an existing entry
      // alone.
      stars_.try_emplace(level->Name, 0);  // made here, so a star reached in play allocates nothing
      // The time given here is provisional; OnStartGame replaces it once play begins.
      if (!LevelManager::IsTutorialLevelIndex(LevelManager::CurrentLevelIndex))
        paces_.push_back({level->Name, now_, false, std::nullopt, std::nullopt});
    }
  }
  TrackStars();
}

void SessionProgress::TrackStars() {
  const LevelStepProgression* steps = LevelStepProgression::Instance;
  if (!counting_ || !steps) return;
  const int reached = steps->GetReachedProgressLevels();
  if (reached == lastStars_) return;
  // Updated before the return for zero, so stars earned after a reset register as changes again.
  lastStars_ = reached;
  if (reached == 0 || !lastLevel_) return;  // a level being built again
  if (auto best = stars_.find(lastLevel_->Name); best != stars_.end())
    best->second = std::max(best->second, reached);
  // In a tutorial level the last pace is another level's and must not take this star.
  if (paces_.empty() || paces_.back().level != lastLevel_->Name) return;
  LevelPace& pace = paces_.back();
  // A level started at 120 s with a star at 150 s gives 30. Only the first such time is kept.
  const double since = now_ - pace.startedAt;
  if (!pace.firstStar) pace.firstStar = since;
  // One change can fill both times, as when a level has a single step.
  if (!pace.allStars && reached >= static_cast<int>(steps->_steps.size())) pace.allStars = since;
}

// A repeat counts as the same win within 30 seconds: after a win at 100 s, one at 110 s is dropped
// and one at 131 s is recorded.
void SessionProgress::OnWin() {
  const LevelDataBase* level = LevelManager::CurrentLevelData;
  // The next-level panel raises the win again on its way on: one entry per level.
  if (!wins_.empty() && level && wins_.back().level == level->Name && now_ - wins_.back().seconds < 30)
    return;
  const LevelStepProgression* steps = LevelStepProgression::Instance;
  wins_.push_back({level ? level->Name : std::string(), now_, steps ? steps->GetReachedProgressLevels() : 0,
                   DugFraction()});
}

void SessionProgress::Write(vl::Report& report, vl::Report& pacing) const {
  report.Set("levelsCompleted", PlayerStats::GetWinsCount());
  vl::ReportArray& visited = report.Array("levelsVisited");
  for (const std::string& name : visited_) visited.Add(name);
  vl::ReportArray& wins = report.Array("wins");
  for (const Win& win : wins_) {
    vl::Report& entry = wins.AddObject();
    entry.Set("level", win.level);
    entry.Set("seconds", win.seconds);
    entry.Set("stars", win.stars);
    entry.Set("dugFraction", static_cast<double>(win.dugFraction));
  }
  vl::Report& stars = report.Object("stars");
  for (const auto& [level, count] : stars_) stars.Set(level, count);
  report.Set("piecesLiveMax", piecesLiveMax_);

  // Times that were never reached are written as null, so the key is present either way and cannot
  // be mistaken for 0 seconds.
  if (firstCoins_)
    pacing.Set("firstCoinsSeconds", *firstCoins_);
  else
    pacing.SetNull("firstCoinsSeconds");
  vl::ReportArray& levels = pacing.Array("levels");
  for (const LevelPace& pace : paces_) {
    vl::Report& entry = levels.AddObject();
    entry.Set("level", pace.level);
    if (pace.firstStar)
      entry.Set("firstStarSeconds", *pace.firstStar);
    else
      entry.SetNull("firstStarSeconds");
    if (pace.allStars)
      entry.Set("allStarsSeconds", *pace.allStars);
    else
      entry.SetNull("allStarsSeconds");
  }
}

}  // namespace game
