#pragma once
// GuiSandGenerationPanel: the HUD panel of the sand generator, open while the vehicle stands at the bought
// building. Two upgrade blocks, speed ("/min") and capacity (" pcs"). A block's buy button pays with coins
// and works only when they suffice; while they are short the block's separate "WATCH AD" button offers a
// rewarded advertisement, and only a watched one upgrades, for free. A failed or skipped advertisement
// changes nothing.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiButton;
}  // namespace vl

namespace game {

class UpgradeComponentsInfoBase;
class ZoneSandGeneratorHandler;
struct UnlockRequiredCollection;

class GuiSandGenerationPanel : public vl::Component {
 public:
  static GuiSandGenerationPanel* Instance;

  vl::Ref<vl::GameObject> rootTrans;
  vl::Ref<vl::UiButton> closeButton;
  vl::Ref<vl::GameObject> buildTab, lockedTab, upgradeTab;  // kept for data
  vl::Ref<UpgradeComponentsInfoBase> upgradeSpeedInfo;
  vl::Ref<UpgradeComponentsInfoBase> upgradeCapacityInfo;

  void ShowPanel(ZoneSandGeneratorHandler& generator);
  void HidePanel();
  bool IsShown() const;
  void SetupUI();
  // The buy buttons' presses: pay the step's price when the coins suffice, else nothing.
  void BuySpeed();
  void BuyCapacity();
  void ShowRequiredCollection(bool speedTrack, const UnlockRequiredCollection* collection);
  ZoneSandGeneratorHandler* Generator() const { return generator_.Get(); }

  void Awake() override;
  void Start() override;  // wires the buttons, hides the panel
  void OnDestroy() override;

 private:
  void Buy(bool speed);         // the paid button; short coins pay nothing
  void WatchAdFor(bool speed);  // the offer: a watched advertisement grants the step
  vl::Ref<ZoneSandGeneratorHandler> generator_;
};

}  // namespace game
