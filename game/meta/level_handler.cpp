/*
 * Fills the level's lists once, shortly after start, by searching the scene in four routines that
 * wait the same number of frames. The routines depend on their starting order: the piece search
 * reads the chests found just before it, and the last one raises the flag that says everything is
 * found. Objects that appear or become active later are not added.
 */
#include "game/meta/level_handler.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/balls_bridge.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/player_info_stats.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/collection_museum.h"
#include "game/meta/item_spawner.h"
#include "game/meta/level_contents.h"
#include "game/zones/zone_locker.h"

namespace game {
namespace {

// Every component of the kind in the scene, in the order found, each once.
template <class T>
std::vector<vl::Ref<T>> FindUnique(const vl::Scene& scene, bool includeInactive) {
  // The scene's order is kept and repeats are dropped by comparing pointers. Each item is checked
  // against all those kept, which suits short lists run once per level.
  std::vector<T*> found;
  scene.FindObjectsOfType(found, includeInactive);
  std::vector<vl::Ref<T>> result;
  result.reserve(found.size());
  for (T* t : found)
    if (std::none_of(result.begin(), result.end(), [t](const vl::Ref<T>& r) { return r.Get() == t; }))
      result.emplace_back(t);
  return result;
}

// Each find waits for three ends of frame: it runs at the end of the frame two frames after the stage.
constexpr int kFindDelayEndsOfFrame = 3;

}  // namespace

void LevelHandler::AwakeAsync() {
  collectionMuseum = scene().FindObjectOfType<CollectionMuseum>(true);
  AsyncMono::AwakeAsync();
}

CollectionMuseum* LevelHandler::GetCollectionMuseum() const {
  CollectionMuseum* museum = collectionMuseum.Get();
  // Logged on every call without a museum, so a caller that asks each frame also logs each frame.
  if (!museum) vl::Log("Collection Museum missed");
  return museum;
}

void LevelHandler::StartAsync() {
  // Only the holder's direct children are looked at, and only in BALL levels; elsewhere bridges
  // stays empty.
  if (currentSettingType == SETTING_TYPE::BALL && bridgesHolder) {
    for (vl::Transform* child : bridgesHolder->transform().children())
      if (BallsBridge* bridge = child->gameObject().GetComponent<BallsBridge>()) bridges.emplace_back(bridge);
  }
  // Keep this order. FindCollectableItems needs ChestWithGolds filled, and FindSandStacks sets
  // contentsFound_, so it has to come last.
  StartRoutine(FindZoneLockers());
  StartRoutine(FindChests());
  StartRoutine(FindCollectableItems());
  StartRoutine(FindSandStacks());
  AsyncMono::StartAsync();
}

vl::Routine LevelHandler::FindZoneLockers() {
  for (int i = 0; i < kFindDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  ZonesLockers = FindUnique<ZoneLocker>(scene(), false);
  for (const vl::Ref<ZoneLocker>& zone : ZonesLockers) {
    if (!zone) continue;
    // Inactive zones are skipped by the search, so a tutorial's zones are switched off only after
    // it. They stay in the list and still get the lock check and building setup below.
    if (isTutorial) zone->gameObject().SetActive(false);
    zone->CheckIsLocked(true);
    zone->SetupBuildingsVisual();
  }
  vl::LogDebug("founded " + std::to_string(ZonesLockers.size()) + " zones on level");
  vl::Log("zones lockers size : " + std::to_string(ZonesLockers.size()));
}

vl::Routine LevelHandler::FindChests() {
  for (int i = 0; i < kFindDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  // A chest that is inactive at this moment, such as one IntervalReward put away in its Awake, is
  // in neither the list nor the count.
  ChestWithGolds = FindUnique<ChestWithGold>(scene(), false);
  // Counted once and stored, so the total holds when chests disappear: five chests with one marked
  // isDoesntCountWhenPick give 4.
  countedChestsCount = static_cast<int>(std::count_if(ChestWithGolds.begin(), ChestWithGolds.end(),
                                                      [](const vl::Ref<ChestWithGold>& c) { return c && !c->isDoesntCountWhenPick; }));
  for (const vl::Ref<ChestWithGold>& chest : ChestWithGolds) {
    const glm::vec3 p = chest->transform().position();
    vl::Log(
        fmt::format("Found chest! {} | ({:.2f}, {:.2f}, {:.2f})", chest->gameObject().name(), p.x, p.y, p.z));
  }
  const ILevelContents* contents = engine().Get<ILevelContents>();
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  // The collected count starts from 0 together with the new total. Without a contents provider, a
  // player or its stats, nothing is reset.
  if (PlayerInfoStats* stats = player ? player->InfoStats.Get() : nullptr)
    stats->curLevelCollectedChestsCount = 0;
}

vl::Routine LevelHandler::FindCollectableItems() {
  for (int i = 0; i < kFindDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  std::vector<ItemSpawner*> spawners;
  for (const vl::Ref<ChestWithGold>& chest : ChestWithGolds) {
    if (!chest) continue;
    spawners.clear();
    // Inactive children are included, so a spawner on a switched-off part of the chest is still
    // asked for its objects. Those were made in the spawner's Awake, so they can be read before
    // any chest is opened.
    chest->gameObject().GetComponentsInChildren(spawners, true);
    for (ItemSpawner* spawner : spawners)
      for (const vl::Ref<vl::GameObject>& object : spawner->Objects())
        if (auto* piece = object ? object->GetComponent<CollectionItemPiece>() : nullptr)
          CollectionItemPiecesInChests.emplace_back(piece);
  }
  vl::Log("Collection item pieces in chests size : " + std::to_string(CollectionItemPiecesInChests.size()));
  std::vector<CollectionItemPiece*> pieces;
  // Active pieces only: those still waiting in a chest are inactive and so do not land in both
  // lists.
  scene().FindObjectsOfType(pieces, false);
  for (CollectionItemPiece* piece : pieces) CollectionItemPieces.emplace_back(piece);
  vl::Log("Collection item pieces size : " + std::to_string(CollectionItemPieces.size()));
}

vl::Routine LevelHandler::FindSandStacks() {
  for (int i = 0; i < kFindDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  CollectableSandStacks = FindUnique<CollectableSandStack>(scene(), true);
  // By now the other three finds, started earlier with the same wait, have filled their lists.
  contentsFound_ = true;
}

VL_REGISTER(LevelHandler) {
  vl::RegisterEnum<SETTING_TYPE>(
      "SETTING_TYPE",
      {{"ICE", SETTING_TYPE::ICE}, {"HUMANS", SETTING_TYPE::HUMANS}, {"BALL", SETTING_TYPE::BALL}});
  // Only the authored settings are registered; the lists, the museum and the chest count are
  // filled at run time.
  vl::ComponentClass<LevelHandler>("LevelHandler")
      .Base<AsyncMono>()
      .Field("currentSettingType", &LevelHandler::currentSettingType)
      .Field("isTutorial", &LevelHandler::isTutorial)
      .Field("isBonus", &LevelHandler::isBonus)
      .Field("bridgesHolder", &LevelHandler::bridgesHolder);
}

}  // namespace game
