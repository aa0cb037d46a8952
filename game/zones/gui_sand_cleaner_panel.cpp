/*
 * Shows one sand cleaner at a time: its time left, its efficiency and capacity upgrades, and the
 * buttons that hand in pieces. ShowPanel picks the cleaner and SetupUI redraws everything from
 * that cleaner's present state, so purchases, hand-ins and the timed Update all end in that call.
 * The add buttons reach the cleaner through the panel, which lists each of them once so that a
 * redraw refreshes it too. Without a cleaner, redraws and purchases do nothing.
 */
#include "game/zones/gui_sand_cleaner_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/time/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/zones/upgrade_panel_blocks.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_locker.h"
#include "game/toolkit/text_number.h"
#include "game/zones/zone_sand_cleaner_handler.h"

namespace game {
namespace {

// Rounds down to a whole percent: a share of 0.125 gives 12.5 and reads "12%".
std::string Percent(float share) {
  return std::to_string(static_cast<int64_t>(std::floor(share * 100.0f))) + "%";
}

// A missing label is skipped, and a text that has not changed is not assigned again, which matters
// because SetupUI runs several times a second.
void SetText(const vl::Ref<vl::UiText>& label, const std::string& text) {
  if (vl::UiText* t = label.Get(); t && t->text != text) t->text = text;
}

}  // namespace

GuiSandCleanerPanel* GuiSandCleanerPanel::Instance = nullptr;

void GuiSandCleanerPanel::Awake() { Instance = this; }

void GuiSandCleanerPanel::OnDestroy() {
  // Clears the pointer only if it still names this panel, so destroying an older panel after a
  // newer one has awoken leaves the newer one reachable.
  if (Instance == this) Instance = nullptr;
}

void GuiSandCleanerPanel::Start() {
  if (vl::UiButton* close = closeButton.Get()) close->onClick.AddListener([this] { HidePanel(); });
  // The first callback serves the paid button, the second the advertisement offer; the flag given
  // to WatchAdFor picks the track, true for efficiency.
  if (UpgradeComponentsInfoBase* block = upgradeEfficiencyInfo.Get())
    block->Wire([this] { BuyEfficiency(); }, [this] { WatchAdFor(true); });
  if (UpgradeComponentsInfoBase* block = upgradeCapacityInfo.Get())
    block->Wire([this] { BuyCapacity(); }, [this] { WatchAdFor(false); });
  // Buttons under a hidden root start only once it shows: they are listed from here already.
  std::vector<GuiSandGenerationAddMPButton*> buttons;
  gameObject().GetComponentsInChildren(buttons, true);
  for (GuiSandGenerationAddMPButton* button : buttons) AddMpButton(*button);
  timeText_.reserve(64);  // the longest time text, so the refreshes while the panel is open never grow it
  SetupUI();
  // ShowPanel may run before Start. The cleaner is then already set and the panel stays open; it
  // is hidden here only when none was chosen.
  if (!sandCleaner) HidePanel();
}

void GuiSandCleanerPanel::ShowPanel(ZoneSandCleanerHandler& cleaner) {
  // Set before the root turns active, so buttons that start with the root already find their
  // cleaner.
  sandCleaner = &cleaner;
  if (vl::GameObject* root = rootTrans.Get(); root && !root->activeSelf()) root->SetActive(true);
  if (vl::UiButton* close = closeButton.Get(); close && !close->gameObject().activeSelf())
    close->gameObject().SetActive(true);
  SetupUI();
}

// Switches off the root only. sandCleaner stays set, so a late SetupUI, such as the one after an
// advertisement, still has a cleaner to draw.
void GuiSandCleanerPanel::HidePanel() {
  if (vl::GameObject* root = rootTrans.Get(); root && root->activeSelf()) root->SetActive(false);
}

bool GuiSandCleanerPanel::IsShown() const {
  const vl::GameObject* root = rootTrans.Get();
  return root && root->activeSelf();
}

void GuiSandCleanerPanel::Update() {
  const ZoneSandCleanerHandler* cleaner = sandCleaner.Get();
  const ZoneLocker* zone = cleaner ? cleaner->zoneLocker.Get() : nullptr;
  // The countdown below stands still while the vehicle is outside the cleaner's zone or the panel
  // is hidden, and resumes from what was left.
  if (!zone || !zone->GetIsPlayerInside() || !IsShown()) return;
  // The time left reads in minutes (seconds at most): a few refreshes a second keep it true.
  refreshIn_ -= static_cast<float>(engine().time().deltaTime);
  if (refreshIn_ > 0.0f) return;
  // Restarts from the full interval instead of adding to the remainder, so one very long frame
  // causes a single refresh, not a burst.
  refreshIn_ = kRefreshSeconds;
  SetupUI();
}

void GuiSandCleanerPanel::SetupUI() {
  const ZoneSandCleanerHandler* c = sandCleaner.Get();
  if (!c) return;
  // Writes into the reserved member string, so its storage is reused from one refresh to the next.
  c->WriteRemainingTime(timeText_);
  SetText(timeLeftLabel, timeText_);
  const int coins = ZoneCoinsCount();
  if (UpgradeComponentsInfoBase* block = upgradeEfficiencyInfo.Get()) {
    const ZoneUpgradeValue& current = c->efficiencyUpgrades.GetCurrentZoneUpgradeValue();
    // Null on the last level. The block then gets a null next text, while the current value is
    // still shown.
    const ZoneUpgradeValue* next = c->efficiencyUpgrades.GetNextZoneUpgradeValue();
    const std::string nextText = next ? GainText(Percent(next->count)) : std::string();
    // The price belongs to the current level's entry, not the next one's. The last argument is
    // true when coins fall short: at a price of 50, 49 coins set it and 50 do not.
    block->Show(Percent(current.count), next ? &nextText : nullptr, current.price, coins < current.price);
  }
  if (UpgradeComponentsInfoBase* block = upgradeCapacityInfo.Get()) {
    const ZoneUpgradeValue& current = c->capacityUpgrades.GetCurrentZoneUpgradeValue();
    const ZoneUpgradeValue* next = c->capacityUpgrades.GetNextZoneUpgradeValue();
    const std::string nextText = next ? GainText(FloatText(next->count), " pcs") : std::string();
    block->Show(FloatText(current.count) + " pcs", next ? &nextText : nullptr, current.price,
                coins < current.price);
  }
  UpdateAddMPButtons();
}

void GuiSandCleanerPanel::BuyEfficiency() { Buy(true); }
void GuiSandCleanerPanel::BuyCapacity() { Buy(false); }

void GuiSandCleanerPanel::Buy(bool efficiency) {
  ZoneSandCleanerHandler* c = sandCleaner.Get();
  if (!c) return;
  const ZoneUpgradeBase& track = efficiency ? c->efficiencyUpgrades : c->capacityUpgrades;
  // The paid button: short coins pay nothing (the offer beside it is the other way).
  if (track.GetIsOnMaxUpgradeLevel() || ZoneCoinsCount() < track.GetCurrentZoneUpgradeValue().price) return;
  // This method takes no coins itself. The second argument tells the cleaner how the level was
  // obtained: false here for a purchase, true in WatchAdFor.
  efficiency ? c->UpgradeEfficiency(false, false) : c->UpgradeCapacity(false, false);
  SetupUI();
}

void GuiSandCleanerPanel::WatchAdFor(bool efficiency) {
  ZoneSandCleanerHandler* c = sandCleaner.Get();
  if (!c) return;
  const ZoneUpgradeBase& track = efficiency ? c->efficiencyUpgrades : c->capacityUpgrades;
  if (track.GetIsOnMaxUpgradeLevel()) return;  // nothing to offer an advertisement for
  // The callback holds a reference and looks the cleaner up again when it runs, so a cleaner
  // destroyed in the meantime is skipped. It also upgrades the cleaner the offer was made for,
  // even if the panel has since moved to another.
  vl::Ref<ZoneSandCleanerHandler> target(c);
  OfferRewardedUpgrade(
      *this,
      [target, efficiency] {
        if (ZoneSandCleanerHandler* cleaner = target.Get())
          efficiency ? cleaner->UpgradeEfficiency(false, true) : cleaner->UpgradeCapacity(false, true);
      },
      [this] { SetupUI(); });
}

// A button can arrive from the authored list, from the panel's Start and from its own Start; the
// search keeps it listed once.
void GuiSandCleanerPanel::AddMpButton(GuiSandGenerationAddMPButton& button) {
  for (const vl::Ref<GuiSandGenerationAddMPButton>& b : addMPButtons)
    if (b.Get() == &button) return;
  addMPButtons.emplace_back(&button);
}

void GuiSandCleanerPanel::UpdateAddMPButtons() {
  for (const vl::Ref<GuiSandGenerationAddMPButton>& b : addMPButtons)
    if (GuiSandGenerationAddMPButton* button = b.Get()) button->Refresh();
}

void GuiSandCleanerPanel::ShowRequiredCollection(bool efficiencyTrack,
                                                 const UnlockRequiredCollection* collection) {
  UpgradeComponentsInfoBase* block =
      efficiencyTrack ? upgradeEfficiencyInfo.Get() : upgradeCapacityInfo.Get();
  // The collection is handed on as it is, null included.
  if (block) block->ShowRequiredCollection(collection);
}

void GuiSandGenerationAddMPButton::Start() {
  if (vl::UiButton* b = button.Get()) b->onClick.AddListener([this] { Click(); });
  // Covers buttons that are not children of the panel, which the search in the panel's Start does
  // not find.
  if (GuiSandCleanerPanel* panel = sandCleanerPanel.Get()) panel->AddMpButton(*this);
  Refresh();
}

void GuiSandGenerationAddMPButton::Refresh() {
  const GuiSandCleanerPanel* panel = sandCleanerPanel.Get();
  const ZoneSandCleanerHandler* cleaner = panel ? panel->Cleaner() : nullptr;
  // The input count is the button's own value, so it is shown even without a cleaner; the output
  // count needs the cleaner's efficiency and otherwise keeps its last text.
  SetText(inCountLabel, std::to_string(meshParticlesCount));
  if (!cleaner) {
    if (!reportedNoCleaner_ && panel && panel->IsShown()) vl::Log("zoneSandCleanerHandler = null");
    reportedNoCleaner_ = true;
    if (vl::UiButton* b = button.Get()) b->interactable = false;
    return;
  }
  SetText(outCountLabel, std::to_string(cleaner->GetTransformedCountWithEfficiency(meshParticlesCount)));
  if (vl::UiButton* b = button.Get()) b->interactable = cleaner->CanHandIn(meshParticlesCount);
}

void GuiSandGenerationAddMPButton::Click() {
  GuiSandCleanerPanel* panel = sandCleanerPanel.Get();
  ZoneSandCleanerHandler* cleaner = panel ? panel->Cleaner() : nullptr;
  // A cleaner can only come from a panel, so past this test the panel is known to be set as well.
  if (!cleaner) return;
  cleaner->AddInsideMeshParticlesInCount(meshParticlesCount);
  Refresh();
  // Handing in changes the cleaner's state, so the whole panel is redrawn, including the other add
  // buttons, whose amounts may no longer be accepted.
  panel->SetupUI();
}

VL_REGISTER(GuiSandCleanerPanel) {
  vl::ComponentClass<GuiSandCleanerPanel>("GuiSandCleanerPanel")
      .Field("rootTrans", &GuiSandCleanerPanel::rootTrans)
      .Field("timeLeftLabel", &GuiSandCleanerPanel::timeLeftLabel)
      .Field("closeButton", &GuiSandCleanerPanel::closeButton)
      .Field("upgradeEfficiencyInfo", &GuiSandCleanerPanel::upgradeEfficiencyInfo)
      .Field("upgradeCapacityInfo", &GuiSandCleanerPanel::upgradeCapacityInfo)
      .Field("addMPButtons", &GuiSandCleanerPanel::addMPButtons);
  vl::ComponentClass<GuiSandGenerationAddMPButton>("GuiSandGenerationAddMPButton")
      .Field("sandCleanerPanel", &GuiSandGenerationAddMPButton::sandCleanerPanel)
      .Field("button", &GuiSandGenerationAddMPButton::button)
      .Field("inCountLabel", &GuiSandGenerationAddMPButton::inCountLabel)
      .Field("outCountLabel", &GuiSandGenerationAddMPButton::outCountLabel)
      .Field("meshParticlesCount", &GuiSandGenerationAddMPButton::meshParticlesCount);
}

}  // namespace game
