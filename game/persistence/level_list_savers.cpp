/*
 * Turns each object of the level's lists into a small record for the snapshot and, after a load,
 * puts the recorded facts back on the objects. A capture goes through Collect, with ListSize
 * giving the room to reserve beforehand; a restore goes from RestoreState into the Restore
 * coroutine, then to Read and the subclass's Apply. A record carries no identity, so its index is
 * its sole link to an object and the level must build its lists in the same order in both runs.
 * The chest and piece savers also rebuild the player's level counters while they apply.
 */
#include "game/persistence/level_list_savers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/player_info_stats.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/item_spawner.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"

namespace game {
namespace {

// Gives nullptr without level contents or without a player. The callers then still restore their
// objects and skip just the counters.
PlayerInfoStats* Stats(const vl::Engine& engine) {
  const ILevelContents* contents = engine.Get<ILevelContents>();
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  return player ? player->InfoStats.Get() : nullptr;
}

// Element i of a registry list, or nullptr when the list is shorter or the object is gone.
template <typename T>
T* At(const std::vector<vl::Ref<T>>& list, std::size_t i) {
  return i < list.size() ? list[i].Get() : nullptr;
}

// "<prefix><count>" in a line buffer of the stack: a capture in play allocates nothing.
void LogCount(const char* prefix, std::size_t count) {
  char line[64];
  // snprintf returns the length the full text would need, which can exceed the buffer, so it is
  // capped at 63, the characters that fit before the terminator. A negative result, an encoding
  // error, logs an empty line. "states size : " with 12 gives 16 characters.
  const int length = std::snprintf(line, sizeof line, "%s%zu", prefix, count);
  vl::Log(std::string_view(line, length > 0 ? std::min<std::size_t>(length, sizeof line - 1) : 0));
}

}  // namespace

LevelHandler* LevelListSaver::Level() const {
  const ILevelContents* contents = engine().Get<ILevelContents>();
  return contents ? contents->CurrentLevelHandler() : nullptr;
}

// The flag goes up before the routine starts, so a caller that asks IsRestorePending right after
// this call already gets true.
void LevelListSaver::RestoreState(const vl::nrbf::Value& state) {
  pending_ = true;
  StartRoutine(Restore(state));
}

// Takes the state by value because the coroutine outlives the call: a reference could dangle once
// the first wait has returned control to the caller.
vl::Routine LevelListSaver::Restore(vl::nrbf::Value state) {
  for (int i = 0; i < kRestoreDelayEndsOfFrame; ++i) co_await vl::EndOfFrame();
  // Cleared before the work, so a failed read or apply cannot leave the saver pending.
  pending_ = false;
  // Apply is skipped when Read fails, and both kinds of failure log the same text.
  if (!Read(state) || !Apply()) vl::Log(ErrorText());
}

// ---- zones

void ZonesSaving::Collect(std::vector<ZoneState>& records) {
  if (LevelHandler* level = Level()) {
    for (const vl::Ref<ZoneLocker>& zone : level->ZonesLockers) {
      // A zone that is gone or has no saler still gets a record, as unsold. Leaving it out would
      // shift the later records: with zone 1 of three missing, zone 2 must stay at index 2.
      const ZoneSaler* saler = zone ? zone->zoneSaler.Get() : nullptr;
      records.push_back({saler && saler->GetIsSaled()});
    }
  }
}

std::size_t ZonesSaving::ListSize() const {
  const LevelHandler* level = Level();
  return level ? level->ZonesLockers.size() : 0;
}

// Works in two passes: first the saved sales, then a refresh of the level's zones. A missing zone
// ends the first pass but not the method, so the refresh and the closing log still happen.
bool ZonesSaving::Apply() {
  LevelHandler* level = Level();
  if (!level) return false;
  vl::Log("Start restoring " + std::to_string(level->ZonesLockers.size()) + " zones");
  // An empty list is logged but is no failure: the loop below does nothing and the result stays
  // true.
  if (states_.empty()) vl::Log("Saved zones not found");
  int sold = 0;
  bool ok = true;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    ZoneLocker* zone = At(level->ZonesLockers, i);
    if (!zone) {
      ok = false;
      break;
    }
    ZoneSaler* saler = zone->zoneSaler.Get();
    if (states_[i].isSaled && saler) {
      if (!saler->GetIsSaled()) saler->TrySale(true);  // for free: the saved purchase is not charged again
      // Counts zones that were already sold too, so the logged number can be higher than the sales
      // made here.
      ++sold;
    }
  }
  // Runs over the whole level list, including unsold zones and those beyond the saved list, and
  // after the loop above, so each check sees the restored sales in place.
  for (const vl::Ref<ZoneLocker>& zone : level->ZonesLockers) {
    if (!zone) continue;
    zone->CheckIsLocked(true);
    zone->SetupBuildingsVisual();
  }
  vl::Log(std::to_string(sold) + " saled zones loaded");
  return ok;
}

// ---- chests

void ChestsSaving::Collect(std::vector<ChestState>& records) {
  if (LevelHandler* level = Level()) {
    for (const vl::Ref<ChestWithGold>& chest : level->ChestWithGolds)
      records.push_back({chest && chest->IsCollected});
  }
}

std::size_t ChestsSaving::ListSize() const {
  const LevelHandler* level = Level();
  return level ? level->ChestWithGolds.size() : 0;
}

bool ChestsSaving::Apply() {
  LevelHandler* level = Level();
  if (!level) return false;
  PlayerInfoStats* stats = Stats(engine());
  for (std::size_t i = 0; i < states_.size(); ++i) {
    // Tested before the lookup, so a surplus record fails the restore only if it is collected.
    // Five records against three chests still succeed when the last two are false.
    if (!states_[i].isCollected) continue;
    ChestWithGold* chest = At(level->ChestWithGolds, i);
    if (!chest) return false;
    chest->IsCollected = true;
    // A chest that held a collection piece gave it when it was opened: count it once.
    std::vector<ItemSpawner*> spawners;
    chest->gameObject().GetComponentsInChildren(spawners, true);
    for (const ItemSpawner* spawner : spawners) {
      const vl::GameObject* shown = spawner->spawnTemplate.Get();
      if (stats && shown && shown->GetComponentInChildren<CollectionItemPiece>(true)) {
        ++stats->curLevelPickedCollections;
        // One count per chest, even when several of its spawners have a piece as their template.
        break;
      }
    }
    chest->DestroyChest();  // a boat's chest is only hidden: the boat brings it back
    // A chest flagged isDoesntCountWhenPick is still marked collected and destroyed; it just stays
    // out of the total.
    if (stats && !chest->isDoesntCountWhenPick) ++stats->curLevelCollectedChestsCount;
  }
  return true;
}

// ---- sand stacks

void SandStacksSaving::Collect(std::vector<SandStackState>& records) {
  if (LevelHandler* level = Level()) {
    for (const vl::Ref<CollectableSandStack>& stack : level->CollectableSandStacks) {
      // A missing stack is written as 0 to hold its place in the list.
      records.push_back({stack ? stack->GetVisualFilledParticlesCount() : 0});
    }
  }
  LogCount("Saved sandStacks count: ", records.size());
}

std::size_t SandStacksSaving::ListSize() const {
  const LevelHandler* level = Level();
  return level ? level->CollectableSandStacks.size() : 0;
}

bool SandStacksSaving::Apply() {
  LevelHandler* level = Level();
  if (!level) return false;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    // Looked up for each record, even one with a count of 0, so unlike with chests any surplus
    // record makes the restore fail.
    CollectableSandStack* stack = At(level->CollectableSandStacks, i);
    if (!stack) return false;
    stack->AddVisualParticlesInCount(states_[i].filledCount);
  }
  return true;
}

// ---- collection pieces

void CollectionPiecesSaving::Collect(std::vector<CollectionPieceState>& records) {
  if (LevelHandler* level = Level()) {
    for (const vl::Ref<CollectionItemPiece>& piece : level->CollectionItemPieces) {
      records.push_back({piece && piece->GetIsPicked()});
    }
  }
  LogCount("states size : ", records.size());
}

std::size_t CollectionPiecesSaving::ListSize() const {
  const LevelHandler* level = Level();
  return level ? level->CollectionItemPieces.size() : 0;
}

bool CollectionPiecesSaving::Apply() {
  LevelHandler* level = Level();
  if (!level) return false;
  PlayerInfoStats* stats = Stats(engine());
  int collected = 0;
  bool ok = true;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (!states_[i].isCollected) continue;
    CollectionItemPiece* piece = At(level->CollectionItemPieces, i);
    if (!piece) {
      ok = false;
      // Leaves the loop rather than the method, so the number of pieces hidden so far is still
      // logged.
      break;
    }
    piece->gameObject().SetActive(false);
    ++collected;
    // ChestsSaving::Apply raises the same counter. Both just add to it, so the two savers can run
    // in either order: two loose pieces and one chest with a piece add 3.
    if (stats) ++stats->curLevelPickedCollections;
  }
  vl::Log(std::to_string(collected) + " pieces already collected");
  return ok;
}

// Each registered name equals the SaverName of its class; keep the two in step when renaming.
VL_REGISTER(LevelListSavers) {
  vl::ComponentClass<ZonesSaving>("ZonesSaving");
  vl::ComponentClass<ChestsSaving>("ChestsSaving");
  vl::ComponentClass<SandStacksSaving>("SandStacksSaving");
  vl::ComponentClass<CollectionPiecesSaving>("CollectionPiecesSaving");
}

}  // namespace game
