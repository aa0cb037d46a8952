#pragma once
// GuiSandCleanerPanel: the HUD panel of the sand cleaner, open while the vehicle stands at the bought
// building: the time left, the efficiency ("25%") and capacity (" pcs") upgrade blocks with their
// advertisement offer when coins are short (as the generator's panel), and the hand-in buttons.
// GuiSandGenerationAddMPButton hands meshParticlesCount pieces of the load box to the cleaner; it is
// interactable only when the vehicle carries that many and they fit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiButton;
class UiText;
}  // namespace vl

namespace game {

class GuiSandGenerationAddMPButton;
class UpgradeComponentsInfoBase;
class ZoneSandCleanerHandler;
struct UnlockRequiredCollection;

class GuiSandCleanerPanel : public vl::Component {
 public:
  static GuiSandCleanerPanel* Instance;

  vl::Ref<vl::GameObject> rootTrans;
  vl::Ref<vl::UiText> timeLeftLabel;
  vl::Ref<vl::UiButton> closeButton;
  vl::Ref<UpgradeComponentsInfoBase> upgradeEfficiencyInfo;
  vl::Ref<UpgradeComponentsInfoBase> upgradeCapacityInfo;
  std::vector<vl::Ref<GuiSandGenerationAddMPButton>> addMPButtons;
  vl::Ref<ZoneSandCleanerHandler> sandCleaner;  // the level's cleaner; set when it opens the panel

  void ShowPanel(ZoneSandCleanerHandler& cleaner);
  void HidePanel();
  bool IsShown() const;
  void SetupUI();
  void BuyEfficiency();
  void BuyCapacity();
  void AddMpButton(GuiSandGenerationAddMPButton& button);  // once per button
  void UpdateAddMPButtons();
  void ShowRequiredCollection(bool efficiencyTrack, const UnlockRequiredCollection* collection);
  ZoneSandCleanerHandler* Cleaner() const { return sandCleaner.Get(); }

  void Awake() override;
  void Start() override;
  static constexpr float kRefreshSeconds = 0.25f;

  void Update() override;  // refreshes while the vehicle is on the cleaner's plot, every kRefreshSeconds
  void OnDestroy() override;

 private:
  void Buy(bool efficiency);         // the paid button; short coins pay nothing
  void WatchAdFor(bool efficiency);  // the offer: a watched advertisement grants the step
  float refreshIn_ = 0.0f;
  std::string timeText_;  // the time-left text, formatted in place on every refresh
};

class GuiSandGenerationAddMPButton : public vl::Component {
 public:
  vl::Ref<GuiSandCleanerPanel> sandCleanerPanel;
  vl::Ref<vl::UiButton> button;
  vl::Ref<vl::UiText> inCountLabel;
  vl::Ref<vl::UiText> outCountLabel;
  int32_t meshParticlesCount = 20;  // pieces one press hands in

  void Refresh();
  void Click();  // hands the batch in, then refreshes the panel

  void Start() override;  // wires the click, registers with the panel

 private:
  bool reportedNoCleaner_ = false;
};

}  // namespace game
