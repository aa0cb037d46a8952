/*
 * Keeps the generator's two upgrade blocks in step with its upgrade tracks and the coin balance,
 * and turns their presses into upgrades. ShowPanel stores the generator that purchases and
 * advertisements act on; until then SetupUI, Buy and WatchAdFor return at once. Both ways of
 * upgrading end in SetupUI, which reads levels and coins afresh, so the panel keeps no copy of
 * either. Nothing here polls the coins: a balance that changes elsewhere shows only after the next
 * SetupUI.
 */
#include "game/zones/gui_sand_generation_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "game/zones/upgrade_panel_blocks.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_sand_generator_handler.h"

namespace game {

GuiSandGenerationPanel* GuiSandGenerationPanel::Instance = nullptr;

void GuiSandGenerationPanel::Awake() { Instance = this; }

void GuiSandGenerationPanel::OnDestroy() {
  // A panel that awoke after this one has taken Instance over, and destroying the older one must
  // not clear it.
  if (Instance == this) Instance = nullptr;
}

void GuiSandGenerationPanel::Start() {
  if (vl::UiButton* close = closeButton.Get()) close->onClick.AddListener([this] { HidePanel(); });
  if (UpgradeComponentsInfoBase* speed = upgradeSpeedInfo.Get())
    speed->Wire([this] { BuySpeed(); }, [this] { WatchAdFor(true); });
  if (UpgradeComponentsInfoBase* capacity = upgradeCapacityInfo.Get())
    capacity->Wire([this] { BuyCapacity(); }, [this] { WatchAdFor(false); });
  // A generator may have opened the panel before Start ran; hiding it regardless would close it
  // again.
  if (!generator_) HidePanel();
}

void GuiSandGenerationPanel::ShowPanel(ZoneSandGeneratorHandler& generator) {
  generator_ = &generator;
  if (vl::GameObject* root = rootTrans.Get(); root && !root->activeSelf()) root->SetActive(true);
  SetupUI();
}

void GuiSandGenerationPanel::HidePanel() {
  if (vl::GameObject* root = rootTrans.Get(); root && root->activeSelf()) root->SetActive(false);
}

bool GuiSandGenerationPanel::IsShown() const {
  const vl::GameObject* root = rootTrans.Get();
  return root && root->activeSelf();
}

void GuiSandGenerationPanel::SetupUI() {
  const ZoneSandGeneratorHandler* g = generator_.Get();
  if (!g) return;
  const int coins = ZoneCoinsCount();
  const auto show = [coins](UpgradeComponentsInfoBase* block, const ZoneUpgradeBase& track,
                            const char* unit) {
    if (!block) return;
    const ZoneUpgradeValue& current = track.GetCurrentZoneUpgradeValue();
    const ZoneUpgradeValue* next = track.GetNextZoneUpgradeValue();
    const std::string nextText = next ? FloatText(next->count) + unit : std::string();
    // The price of the next step sits in the current level's value: at price 100, 99 coins count
    // as short and 100 do not. At the top level the null next makes the block show its MAX texts.
    block->Show(FloatText(current.count) + unit, next ? &nextText : nullptr, current.price,
                coins < current.price);
  };
  show(upgradeSpeedInfo.Get(), g->speedUpgrades, "/min");
  show(upgradeCapacityInfo.Get(), g->capacityUpgrades, " pcs");
}

void GuiSandGenerationPanel::BuySpeed() { Buy(true); }
void GuiSandGenerationPanel::BuyCapacity() { Buy(false); }

void GuiSandGenerationPanel::Buy(bool speed) {
  ZoneSandGeneratorHandler* g = generator_.Get();
  if (!g) return;
  // The cast gives both branches one base type, so track refers to the generator's own object.
  const ZoneUpgradeBase& track =
      speed ? static_cast<const ZoneUpgradeBase&>(g->speedUpgrades) : g->capacityUpgrades;
  // The paid button: short coins pay nothing (the offer beside it is the other way).
  if (track.GetIsOnMaxUpgradeLevel() || ZoneCoinsCount() < track.GetCurrentZoneUpgradeValue().price) return;
  // The second flag tells a paid step (false) from one granted by an advertisement (true, in
  // WatchAdFor).
  speed ? g->UpgradeSpeed(false, false) : g->UpgradeCapacity(false, false);
  SetupUI();
}

void GuiSandGenerationPanel::WatchAdFor(bool speed) {
  ZoneSandGeneratorHandler* g = generator_.Get();
  if (!g) return;
  const ZoneUpgradeBase& track =
      speed ? static_cast<const ZoneUpgradeBase&>(g->speedUpgrades) : g->capacityUpgrades;
  if (track.GetIsOnMaxUpgradeLevel()) return;  // nothing to offer an advertisement for
  // The answer can come after the generator is gone, so the grant looks it up again through the
  // Ref.
  vl::Ref<ZoneSandGeneratorHandler> target(g);
  // Capturing this relies on OfferRewardedUpgrade checking that the panel still lives before it
  // runs either callback.
  OfferRewardedUpgrade(
      *this,
      [target, speed] {
        if (ZoneSandGeneratorHandler* generator = target.Get())
          speed ? generator->UpgradeSpeed(false, true) : generator->UpgradeCapacity(false, true);
      },
      [this] { SetupUI(); });
}

// The block remembers the lock, so a later SetupUI does not lift it; passing null does.
void GuiSandGenerationPanel::ShowRequiredCollection(bool speedTrack,
                                                    const UnlockRequiredCollection* collection) {
  UpgradeComponentsInfoBase* block = speedTrack ? upgradeSpeedInfo.Get() : upgradeCapacityInfo.Get();
  if (block) block->ShowRequiredCollection(collection);
}

VL_REGISTER(GuiSandGenerationPanel) {
  vl::ComponentClass<GuiSandGenerationPanel>("GuiSandGenerationPanel")
      .Field("rootTrans", &GuiSandGenerationPanel::rootTrans)
      .Field("closeButton", &GuiSandGenerationPanel::closeButton)
      .Field("buildTab", &GuiSandGenerationPanel::buildTab)
      .Field("lockedTab", &GuiSandGenerationPanel::lockedTab)
      .Field("upgradeTab", &GuiSandGenerationPanel::upgradeTab)
      .Field("upgradeSpeedInfo", &GuiSandGenerationPanel::upgradeSpeedInfo)
      .Field("upgradeCapacityInfo", &GuiSandGenerationPanel::upgradeCapacityInfo);
}

}  // namespace game
