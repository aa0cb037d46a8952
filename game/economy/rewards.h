#pragma once
// The reward kinds besides CurrencyReward (currency_reward.h), as data names them:
//   ChestReward                  {"type": "ChestReward", "Rewards": [ ... ]}
//   UnlockSkin                   {"type": "UnlockSkin", "SkinData": "Racer"}
//   NextSkinLevelProgressReward  {"type": "NextSkinLevelProgressReward"}
//   CustomEventReward            {"type": "CustomEventReward", "_eventName": "Show_Upgrade_Notification"}
//   IntEventReward / VoidEventReward  {"type": "VoidEventReward", "_event": "BridgeOpened"}
//   UnlockableGO                 {"type": "UnlockableGO", "_id": "Lighthouse"}
#include <memory>
#include <string>
#include <vector>

#include "game/economy/reward.h"
#include "game/ground/events/event_key.h"

namespace game {

class IntEvent;
class VoidEvent;

// A bundle: grants its rewards in order, skipping the ones already owned (a skin already open, an object
// already taken), so a chest never hands out the same unlock twice.
class ChestReward final : public IReward {
 public:
  std::vector<std::unique_ptr<IReward>> Rewards;
  void TakeReward() override;
};

// Opens a skin, named by its SkinData asset. Locked (its product sold out) once that skin is open; a skin
// the skins configuration does not list counts as locked and taking it logs "not found skin".
class UnlockSkin final : public IUnlockableReward {
 public:
  std::string SkinData;
  void TakeReward() override;
  bool IsLocked() const override;
  bool IsOwned() const override { return IsLocked(); }
};

// Adds the skins configuration's UnlockSkinForCompleteLevelPercent to the progress toward the next skin.
class NextSkinLevelProgressReward final : public IReward {
 public:
  void TakeReward() override;
};

// Logs "Reward taked", then raises the bus event _eventName (no argument).
class CustomEventReward final : public IReward {
 public:
  EventKey _eventName;
  void TakeReward() override;
};

class IntEventReward final : public IReward {
 public:
  IntEvent* _event = nullptr;  // raised with its own value
  void TakeReward() override;
};

class VoidEventReward final : public IReward {
 public:
  VoidEvent* _event = nullptr;
  void TakeReward() override;
};

// An object of the level that waits to be unlocked (a zone's building, a decoration). Its flag is the text
// "True" or "False" under _id + ".lockStatus" (absent: "True"); taking the reward stores "False". Locked
// means still waiting; owned once taken.
class UnlockableGO final : public IUnlockableReward {
 public:
  static constexpr const char* kKeySuffix = ".lockStatus";

  std::string _id;
  // Built on first use (the unlock handler asks every item when a level starts), so the checks made when a
  // star is reached build no text.
  const std::string& PrefsKey() const {
    if (key_.size() != _id.size() + std::char_traits<char>::length(kKeySuffix) || !key_.starts_with(_id))
      key_ = _id + kKeySuffix;
    return key_;
  }
  void TakeReward() override;
  bool IsLocked() const override;
  bool IsOwned() const override { return !IsLocked(); }

 private:
  mutable std::string key_;
};

}  // namespace game
