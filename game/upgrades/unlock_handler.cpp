/*
 * Opens configured items one at a time, in list order. The first locked item that has a condition
 * is the current target: TryUpdateUnlocks opens it when its condition is met, and ProceedUnlocks
 * advances its condition when it could not be opened. Persistent conditions keep their progress as
 * text in the preferences, so it outlasts a session. Listeners of Unlocked hear about each item
 * opened through TryUpdateUnlocks.
 */
#include "game/upgrades/unlock_handler.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/config_check.h"
#include "game/toolkit/prefs.h"
#include "game/toolkit/text_number.h"

namespace game {

// ======================================== PersistentUnlockCondition ========================================

double PersistentUnlockCondition::Counter() const {
  // A missing key and a text that does not parse both count as 0, so a damaged entry restarts the
  // progress instead of failing.
  return ParseTextDouble(Prefs().GetString(PrefsKey(), "0")).value_or(0.0);
}

void PersistentUnlockCondition::Store(double value) { Prefs().SetString(PrefsKey(), FormatTextNumber(value)); }

// Reads, adds one and writes back: a stored "2" becomes 3, a missing entry becomes 1.
void PersistentUnlockCondition::Process() { Store(Counter() + 1); }

void PersistentUnlockCondition::Clear() { Store(0); }

// ============================================== UnlockableItem =============================================

bool UnlockableItem::Unlock() {
  // An item without a price passes. A refusal returns before the reward is given or the condition
  // cleared, so the progress is kept for another try.
  if (Product.Price && !Product.Price->IsCanBuy()) return false;
  if (Product.Reward) Product.Reward->TakeReward();
  if (Condition) Condition->Clear();
  vl::Log("Unlocked " + Name);
  return true;
}

void UnlockConfig::CheckValues(ConfigCheck& check) {
  // Reports and changes nothing; it is GetNextLocked that passes over such items. The index in the
  // message counts from 0.
  for (size_t i = 0; i < Unlocks.size(); ++i)
    if (!Unlocks[i].Condition)
      vl::LogError(check.file() + ": Unlocks[" + std::to_string(i) + "].Condition: the item " + Unlocks[i].Name +
                   " has no condition and could never open; it is left out of the chain");
}

// ============================================== UnlockHandler ==============================================

UnlockHandler& UnlockHandler::Instance() {
  static UnlockHandler instance;
  return instance;
}

std::vector<UnlockableItem>& UnlockHandler::Items() {
  // The list is looked up once and then reused. While the asset is absent nothing is cached, and
  // callers get the empty none_, over which their loops simply do not run.
  if (items_) return *items_;
  // Unlockable items are optional content: a game without the asset simply has none.
  if (!vl::AssetDatabase::Global().Exists("Configs/UnlockConfig.json")) return none_;
  // Points into the configuration held by the store instead of copying it, so changes to an item
  // are seen by every user of that asset.
  items_ = &vl::ConfigStore::Global().Load<UnlockConfig>().Unlocks;
  return *items_;
}

UnlockableItem* UnlockHandler::GetNextLocked() {
  // A locked item without a condition is skipped, as it would otherwise block everything behind
  // it.
  for (UnlockableItem& item : Items())
    if (item.Condition && item.IsLocked()) return &item;
  return nullptr;
}

const UnlockableItem* UnlockHandler::Find(std::string_view name) {
  // With duplicate names the first in the list is returned.
  for (const UnlockableItem& item : Items())
    if (item.Name == name) return &item;
  return nullptr;
}

bool UnlockHandler::TryUpdateUnlocks() {
  UnlockableItem* next = GetNextLocked();
  // Evaluated left to right: Unlock, which gives the reward, runs only for an existing item whose
  // condition is met. One call opens at most one item.
  if (!next || !next->Condition->IsMet() || !next->Unlock()) return false;
  // Raised after Unlock, so listeners find the reward already given and the condition cleared.
  Unlocked.Invoke(*next);
  return true;
}

void UnlockHandler::ProceedUnlocks() {
  UnlockableItem* next = GetNextLocked();
  // A call that opens an item does not also count towards the next one. Otherwise the step is
  // counted, and if it completes the condition, the item opens on a later call.
  if (next && !TryUpdateUnlocks()) next->Condition->Process();
}

int UnlockHandler::OpenedCount() {
  int opened = 0;
  // Includes unlocked items that have no condition, although GetNextLocked ignores those.
  for (const UnlockableItem& item : Items()) opened += item.IsLocked() ? 0 : 1;
  return opened;
}

VL_REGISTER(UnlockHandler) {
  vl::Record<WinsCountCondition>("WinsCountCondition")
      .Implements<IUnlockCondition>()
      .Field("RequiredCount", &WinsCountCondition::RequiredCount);
  vl::Record<StarsCountCondition>("StarsCountCondition")
      .Implements<IUnlockCondition>()
      .Field("RequiredCount", &StarsCountCondition::RequiredCount);
  vl::Record<UnlockableItem>("UnlockableItem")
      .Field("Name", &UnlockableItem::Name)
      .Field("Product", &UnlockableItem::Product)
      .Field("Condition", &UnlockableItem::Condition);
  vl::Record<UnlockConfig>("UnlockConfig").Base<ObjectConfig>().Field("Unlocks", &UnlockConfig::Unlocks);
}

}  // namespace game
