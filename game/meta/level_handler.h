#pragma once
// LevelHandler: the registry of one level's contents, on the root object of every level template. It
// collects the level's zone lockers, gold chests, collection pieces (lying in the level, and hidden in
// chests), sand piles and the museum, so that savers, counters, panels and buildings reach them without
// searching the scene.
//
// When the lists are filled: the museum in the first stage; the bridges in the second; the four lists at
// the end of the frame two frames after the second stage (each find waits for three ends of frame), all in
// the same frame, in the order zones, chests, collection pieces, sand stacks. Before then they are empty,
// except CollectionItemPieces and CollectionItemPiecesInChests, which are never cleared.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "game/digging/vehicle/level_setting.h"
#include "game/ground/async_mono.h"

namespace game {

class BallsBridge;
class ChestWithGold;
class CollectableSandStack;
class CollectionItemPiece;
class CollectionMuseum;
class ZoneLocker;

// The kind of a level's setting; the vehicle's speed rules apply in BALL levels.
enum class SETTING_TYPE : int32_t { ICE = 0, HUMANS = 1, BALL = 2 };

class LevelHandler : public AsyncMono, public ILevelSetting {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  SETTING_TYPE currentSettingType = SETTING_TYPE::BALL;
  bool isTutorial = false;
  bool isBonus = false;
  vl::Ref<vl::GameObject> bridgesHolder;  // parent of the level's bridges (runner elements)

  // ---- Contents -------------------------------------------------------------------------------------------
  std::vector<vl::Ref<BallsBridge>> bridges;
  std::vector<vl::Ref<ChestWithGold>> ChestWithGolds;                      // active chests
  std::vector<vl::Ref<CollectableSandStack>> CollectableSandStacks;        // every pile, active or not
  std::vector<vl::Ref<ZoneLocker>> ZonesLockers;                           // active zone lockers
  std::vector<vl::Ref<CollectionItemPiece>> CollectionItemPieces;          // pieces lying in the level
  std::vector<vl::Ref<CollectionItemPiece>> CollectionItemPiecesInChests;  // pieces chests will throw
  vl::Ref<CollectionMuseum> collectionMuseum;
  int countedChestsCount = 0;  // chests found whose opening counts (kept when they are gone)

  // The museum found in the first stage; nullptr (and "Collection Museum missed" logged) without one.
  CollectionMuseum* GetCollectionMuseum() const;
  bool contentsFound() const { return contentsFound_; }  // the four finds have run

  bool UsesSpeedRules() const override { return currentSettingType == SETTING_TYPE::BALL; }
  void AwakeAsync() override;
  void StartAsync() override;

 private:
  vl::Routine FindZoneLockers();
  vl::Routine FindChests();
  vl::Routine FindCollectableItems();
  vl::Routine FindSandStacks();
  bool contentsFound_ = false;
};

}  // namespace game
