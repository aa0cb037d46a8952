#pragma once
// CustomLevelHolder: the game scene's way to the current level's contents: its LevelHandler, its sand-plane
// grids, its vehicle and its idle buildings. It points at each new level when the level manager reports the
// level built (OnLevelLoaded), and it runs the countdown that shows interstitial advertisements at the
// interval of the player's A/B sample group.
//
// Stages re-run at every level build: the level-loaded callback is registered, and the ads set up, only
// once; every build starts a fresh countdown.
// The registered types come with it: whoever reads or sets the current level's contents needs them whole.
#include "engine/core/ref.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/async_mono.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/timer.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"

namespace game {

class SimpleLevelGenerator;

class CustomLevelHolder : public AsyncMono, public ILevelContents, public ILevelMuseum {
 public:
  static CustomLevelHolder* Instance;

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<SimpleLevelGenerator> _generator;  // the scene's first one when left empty
  float A_InterstitialTime = 30.0f;          // seconds between interstitials, per A/B sample group
  float B_InterstitialTime = 40.0f;
  float C_InterstitialTime = 50.0f;
  float D_InterstitialTime = 60.0f;
  float E_InterstitialTime = 70.0f;

  // ---- The current level ----------------------------------------------------------------------------------
  vl::Ref<LevelHandler> CurrentLevel;
  vl::Ref<PlaneGridGeneratorsHolder> Planes;
  vl::Ref<game::Player> Player;
  vl::Ref<game::ZoneSandGeneratorHandler> ZoneSandGeneratorHandler;
  vl::Ref<game::ZoneSandCleanerHandler> ZoneSandCleanerHandler;

  Timer adsTimer;                // time to the next interstitial
  bool isReadyToUpdate = false;  // a level has been registered

  // The interval of the first sample group "A" .. "E" the player is in; 60 s in none.
  float ChooseInterstitialTime() const;
  void OnLevelLoaded();
  vl::GameObject* CurrentLevelObject() const;  // the generator's current level, or nullptr
  bool IsRegisteredForLevelLoaded() const;

  // What the libraries below the flow may ask of the current level.
  LevelHandler* CurrentLevelHandler() const override { return CurrentLevel.Get(); }
  game::Player* CurrentPlayer() const override { return Player.Get(); }
  bool CurrentLevelHasMuseum() const override;
  bool IsCollectionComplete(std::string_view collectionId) const override;
  std::string_view CollectionName(std::string_view collectionId) const override;
  Icon CollectionIcon(std::string_view collectionId) const override;

  void Awake() override;
  void AwakeAsync() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowInterstitial();
  bool adsInitialised_ = false;
};

}  // namespace game
