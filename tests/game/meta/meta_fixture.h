#pragma once
// A level for the meta progression, built in code over the shipped data (configurations and templates): a
// level root with its LevelHandler, a vehicle with its counters, and the current level's contents provided
// to the engine. Stepped at 1/60 s a frame; the wall clock is a manual one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/time/wall_clock.h"
#include "game/ground/player_info_stats.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"

namespace game {
class Currency;
class Player;
}  // namespace game

namespace game::testing {

class MetaFixture : public ::testing::Test, public ILevelContents {
 protected:
  MetaFixture();
  ~MetaFixture() override;

  LevelHandler* CurrentLevelHandler() const override { return handler; }
  Player* CurrentPlayer() const override { return player; }

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(1.0 / 60.0);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Builds objects between the two calls, so that they wake together.
  vl::GameObject& Make(const std::string& name, vl::GameObject* parent = nullptr);
  int Coins() const;

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  vl::ManualWallClock* clock = nullptr;
  vl::GameObject* level = nullptr;
  LevelHandler* handler = nullptr;
  Player* player = nullptr;
  PlayerInfoStats* stats = nullptr;
  Currency* coins = nullptr;
};

}  // namespace game::testing
