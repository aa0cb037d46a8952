#pragma once
// Unlocks: things of the levels (a decoration, a building, a feature) that open one after another as the
// player goes on. UnlockConfig ("Configs/UnlockConfig.json") lists the unlockable items in order; only the
// first item still locked is worked on. Each level win and each reached progress step counts towards its
// condition; once the counter reaches the requirement the item unlocks: its product's reward is granted
// (typically an UnlockableGO's lock flag), the counter goes back to 0 and Unlocked is raised, on which the
// scene objects that wait for it (PersistentUnlock) switch to their unlocked look.
//
//   {"Unlocks": [{"Name": "Beacon", "Condition": {"type": "WinsCountCondition", "RequiredCount": 1},
//                 "Product": {"Price": {"type": "Free"}, "Reward": {"type": "UnlockableGO", "_id": "beacon"},
//                             "VisualInfo": {"Name": "Beacon"}}}]}
//
// Conditions keep their counter as invariant text under their key ("WinsCount", "StarsCount"); conditions
// of one kind share it. An item whose product cannot be paid stays locked while its counter grows on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/product.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/object_config.h"

namespace game {

class IUnlockCondition {
 public:
  virtual ~IUnlockCondition() = default;
  virtual double Counter() const = 0;
  virtual int Required() const = 0;  // the count that opens the item
  virtual bool IsMet() const = 0;
  virtual void Process() = 0;  // one more event counted
  virtual void Clear() = 0;
};

class PersistentUnlockCondition : public IUnlockCondition {
 public:
  int RequiredCount = 5;
  virtual const char* PrefsKey() const = 0;
  double Counter() const override;  // the stored text; "0" when absent or unreadable
  int Required() const override { return RequiredCount; }
  bool IsMet() const override { return Counter() >= RequiredCount; }  // reached, as the panel shows it
  void Process() override;
  void Clear() override;

 private:
  void Store(double value);
};

class WinsCountCondition final : public PersistentUnlockCondition {
 public:
  const char* PrefsKey() const override { return "WinsCount"; }
};

class StarsCountCondition final : public PersistentUnlockCondition {
 public:
  const char* PrefsKey() const override { return "StarsCount"; }
};

struct UnlockableItem {
  std::string Name;  // the item's name: its persistent unlocks' key and marker build on it
  ::game::Product Product;
  std::unique_ptr<IUnlockCondition> Condition;

  bool IsLocked() const { return Product.IsLocked(); }
  // Grants the product's reward (its price is tested, not paid) and clears the condition. False, with
  // nothing changed, when the price cannot be paid.
  bool Unlock();
};

struct UnlockConfig : ObjectConfig {
  std::vector<UnlockableItem> Unlocks;
  // Items without a condition could never open: each is named in the log and left out of the chain.
  void CheckValues(ConfigCheck& check) override;
};

class UnlockHandler {
 public:
  static UnlockHandler& Instance();

  // The items: the data's UnlockConfig (none when the data has no such asset), or the given list (tests).
  void UseItems(std::vector<UnlockableItem>* items) { items_ = items; }
  UnlockableItem* GetNextLocked();
  const UnlockableItem* Find(std::string_view name);  // nullptr when no item has that name
  // Unlocks the next locked item when its condition is met; true only when it really opened.
  bool TryUpdateUnlocks();
  // Counts one event for the next locked item unless it can be opened now.
  void ProceedUnlocks();
  int OpenedCount();  // items no longer locked

  CallbackList<const UnlockableItem&> Unlocked;  // raised when an item opens

 private:
  std::vector<UnlockableItem>& Items();
  std::vector<UnlockableItem>* items_ = nullptr;
  std::vector<UnlockableItem> none_;
};

}  // namespace game
