/*
 * Subscribes the three reward actions to the event bus for as long as the manager lives, and gates
 * the popup behind the stored first-show flag, the open popup and, on a level load, the waiting
 * reward. The host's close callback clears the open state, which lets the next call through.
 */
#include "game/meta/daily_rewards_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/ground/popup_host.h"
#include "game/meta/chest_spawn_zone.h"
#include "game/meta/sticky_factor.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/skins.h"

namespace game {

DailyRewardsManager* DailyRewardsManager::Instance = nullptr;

void DailyRewardsManager::Awake() {
  Instance = this;
  EventManager::Add(kRareSkinEvent, MakeCallback<&DailyRewardsManager::UnlockRareSkin>(this)).AddTo(dispose_);
  EventManager::Add(kShovelBalloonEvent, MakeCallback<&DailyRewardsManager::UnlockShovelBalloon>(this))
      .AddTo(dispose_);
  EventManager::Add(kTreasureChestEvent, MakeCallback<&DailyRewardsManager::UnlockTreasureChest>(this))
      .AddTo(dispose_);
}

void DailyRewardsManager::OnDestroy() {
  // If another manager awoke later and took over Instance, its pointer stays.
  if (Instance == this) Instance = nullptr;
  // Ends the bus subscriptions, whose callbacks point at this object.
  dispose_.Dispose();
}

void DailyRewardsManager::ShowDayRewardPopup(bool isSaveFirstPopupShow) {
  const bool shownBefore = Prefs().GetInt(isFirstPopupShowedKey, 0) == 1;
  // Until the first show is recorded, a level load stops here.
  if (!shownBefore && !isSaveFirstPopupShow) return;
  if (isSaveFirstPopupShow) Prefs().SetInt(isFirstPopupShowedKey, 1);
  if (popupOpen_) return;
  if (!isSaveFirstPopupShow && !StickyFactor::CanShow()) return;
  IPopupHost* host = FindPopupHost(scene());
  if (!host) return;
  // Set before the host is called, so a close reported during that call is not overwritten
  // afterwards.
  popupOpen_ = true;
  ++opened_;
  // The callback may run after this manager is gone, so it holds a Ref and tests it, not a bare
  // this.
  vl::Ref<DailyRewardsManager> self(this);
  host->OpenShortPopup(kPopupName, /*skipBlackButton=*/true, {}, [self] {
    if (self) self->popupOpen_ = false;
  });
}

// The vehicle's pieces stay for good (their keys are kept), and one taken with no vehicle about shows on
// the next one.
void DailyRewardsManager::UnlockRareSkin() { UnlockRareSkinReward().TakeReward(); }

void DailyRewardsManager::UnlockShovelBalloon() { UnlockShovelBalloonReward().TakeReward(); }

void DailyRewardsManager::UnlockTreasureChest() {
  if (ChestSpawnZone* zone = scene().FindObjectOfType<ChestSpawnZone>()) {
    zone->SpawnChest();
    return;
  }
  vl::LogWarning("daily rewards: this level has no chest spawn zone for the treasure chest");
}

VL_REGISTER(DailyRewardsManager) {
  vl::ComponentClass<DailyRewardsManager>("DailyRewardsManager")
      .Field("isCustomRewardTimeEnabled", &DailyRewardsManager::isCustomRewardTimeEnabled)
      .Field("customRewardTimeValue", &DailyRewardsManager::customRewardTimeValue)
      .Field("isFirstPopupShowedKey", &DailyRewardsManager::isFirstPopupShowedKey);
}

}  // namespace game
