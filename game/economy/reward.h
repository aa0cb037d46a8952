#pragma once
// Rewards: what a product, a quest, a chest or a scene button grants. Data picks the kind polymorphically,
// {"type": "CurrencyReward", ...}; the kinds are in currency_reward.h and rewards.h.
namespace game {

class IReward {
 public:
  virtual ~IReward() = default;
  virtual void TakeReward() = 0;  // grants it
};

// A reward that can be owned once (a skin, an unlockable object).
//
// IsLocked is what a product built on it reports as its own lock, and the kinds differ in what it means: a
// skin is "locked" once it is open (the product is sold out), an unlockable object while it has not been
// taken (the item waits for its unlock). IsOwned says the one thing both agree on: granting it again would
// change nothing. A chest grants only what is not owned yet.
class IUnlockableReward : public IReward {
 public:
  virtual bool IsLocked() const = 0;
  virtual bool IsOwned() const = 0;
};

}  // namespace game
