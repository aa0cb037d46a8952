/*
 * Grants the kinds of reward that open skins, raise events or unlock objects. None keeps state of
 * its own about what was granted: skins are asked of SkinsManager and unlocked objects of the
 * preferences, so ownership is looked up afresh at each call.
 */
#include "game/economy/rewards.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/scriptable_events.h"
#include "game/economy/skins_manager.h"
#include "game/ground/events/event_manager.h"
#include "game/toolkit/prefs.h"

namespace game {

void ChestReward::TakeReward() {
  for (const auto& reward : Rewards) {
    if (!reward) continue;
    // Ownership is asked just before each grant, so a skin listed twice in one chest is opened by
    // the first entry and skipped at the second. Rewards of other kinds are granted every time.
    if (auto* unlockable = dynamic_cast<IUnlockableReward*>(reward.get());
        unlockable && unlockable->IsOwned())
      continue;
    reward->TakeReward();
  }
}

void UnlockSkin::TakeReward() {
  const std::optional<int> index = SkinsManager::Config().GetSkinIndex(SkinData);
  if (!index) {
    vl::LogError("not found skin: " + SkinData);
    return;
  }
  SkinsManager::OpenSkin(*index);
}

bool UnlockSkin::IsLocked() const {
  const std::optional<int> index = SkinsManager::Config().GetSkinIndex(SkinData);
  // The test for a missing index comes first and keeps the empty optional from being read. As
  // IsOwned follows this result, a chest passes over an unlisted skin without logging.
  return !index || SkinsManager::IsSkinOpen(*index);
}

void NextSkinLevelProgressReward::TakeReward() {
  // The sum is stored without a cap or wrap here.
  SkinsManager::SetNextSkinProgress(SkinsManager::NextSkinProgress() +
                                    SkinsManager::Config().UnlockSkinForCompleteLevelPercent);
}

void CustomEventReward::TakeReward() {
  vl::Log("Reward taked");
  EventManager::Invoke(_eventName);
}

void IntEventReward::TakeReward() {
  if (_event) _event->Invoke();
}

void VoidEventReward::TakeReward() {
  if (_event) _event->Invoke();
}

void UnlockableGO::TakeReward() { Prefs().SetString(PrefsKey(), "False"); }

// Any stored text other than exactly "False" reads as locked.
bool UnlockableGO::IsLocked() const { return Prefs().GetStringView(PrefsKey(), "True") != "False"; }

VL_REGISTER(Rewards) {
  vl::Record<ChestReward>("ChestReward").Implements<IReward>().Field("Rewards", &ChestReward::Rewards);
  vl::Record<UnlockSkin>("UnlockSkin")
      .Implements<IReward>()
      .Implements<IUnlockableReward>()
      .Field("SkinData", &UnlockSkin::SkinData);
  vl::Record<NextSkinLevelProgressReward>("NextSkinLevelProgressReward").Implements<IReward>();
  vl::Record<CustomEventReward>("CustomEventReward")
      .Implements<IReward>()
      .Field("_eventName", &CustomEventReward::_eventName);
  vl::Record<IntEventReward>("IntEventReward").Implements<IReward>().Field("_event", &IntEventReward::_event);
  vl::Record<VoidEventReward>("VoidEventReward")
      .Implements<IReward>()
      .Field("_event", &VoidEventReward::_event);
  vl::Record<UnlockableGO>("UnlockableGO")
      .Implements<IReward>()
      .Implements<IUnlockableReward>()
      .Field("_id", &UnlockableGO::_id);
}

}  // namespace game
