#include "game/meta/daily_rewards_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/popup_host.h"
#include "game/meta/sticky_factor.h"
#include "game/toolkit/prefs.h"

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
  if (Instance == this) Instance = nullptr;
  dispose_.Dispose();
}

void DailyRewardsManager::ShowDayRewardPopup(bool isSaveFirstPopupShow) {
  const bool shownBefore = Prefs().GetInt(isFirstPopupShowedKey, 0) == 1;
  if (!shownBefore && !isSaveFirstPopupShow) return;
  if (isSaveFirstPopupShow) Prefs().SetInt(isFirstPopupShowedKey, 1);
  if (popupOpen_) return;
  if (!isSaveFirstPopupShow && !StickyFactor::CanShow()) return;
  IPopupHost* host = FindPopupHost(scene());
  if (!host) return;
  popupOpen_ = true;
  ++opened_;
  vl::Ref<DailyRewardsManager> self(this);
  host->OpenShortPopup(kPopupName, /*skipBlackButton=*/true, {}, [self] {
    if (self) self->popupOpen_ = false;
  });
}

void DailyRewardsManager::ShowVehicleVisual(const char* name) {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  if (!player) {
    vl::LogWarning(std::string("daily rewards: no vehicle to show the ") + name + " on");
    return;
  }
  for (vl::Transform* child : player->gameObject().transform().children())
    if (child->gameObject().name() == name) {
      child->gameObject().SetActive(true);
      return;
    }
  vl::LogWarning(std::string("daily rewards: the vehicle has no visual called ") + name);
}

void DailyRewardsManager::UnlockRareSkin() { ShowVehicleVisual("RareSkin"); }

void DailyRewardsManager::UnlockShovelBalloon() { ShowVehicleVisual("Balloons"); }

void DailyRewardsManager::UnlockTreasureChest() {
  vl::LogWarning("daily rewards: this level has no chest spawn zone for the treasure chest");
}

VL_REGISTER(DailyRewardsManager) {
  vl::ComponentClass<DailyRewardsManager>("DailyRewardsManager")
      .Field("isCustomRewardTimeEnabled", &DailyRewardsManager::isCustomRewardTimeEnabled)
      .Field("customRewardTimeValue", &DailyRewardsManager::customRewardTimeValue)
      .Field("isFirstPopupShowedKey", &DailyRewardsManager::isFirstPopupShowedKey);
}

}  // namespace game
