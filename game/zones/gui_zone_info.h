#pragma once
// GuiZoneInfo: the HUD panel of the plot the vehicle stands on. A locked zone shows what is missing (the
// completed levels against the levels needed); an offered one its price and the buy button, interactable
// when the coins suffice as the block opens; a bought zone shows nothing. Blocks play "In" on the animator
// as they open and "Out" as the zone is left, and hide once "Out" has played (animationLength seconds:
// our animator states carry no clips).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class Animator;
class ZoneLocker;

// A share rounded to one decimal place, ties to even (1 of 3: 0.3; 1 of 4: 0.2).
float UnlockProgressFill(int32_t current, int32_t needed);

class GuiZoneInfo : public vl::Component {
 public:
  static GuiZoneInfo* Instance;
  static constexpr const char* kIn = "In";
  static constexpr const char* kOut = "Out";

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<Animator> animator;
  vl::Ref<vl::GameObject> lockedBlock;
  vl::Ref<vl::UiText> zoneHeaderLabel;
  vl::Ref<vl::UiText> unlockTypeLabel;
  vl::Ref<vl::UiText> requiredLevelLabel;
  vl::Ref<vl::UiImage> unlockProgressImageFiller;
  vl::Ref<vl::UiText> unlockProgressLabel;
  vl::Ref<vl::UiText> saleZoneHeaderLabel;
  vl::Ref<vl::GameObject> saleBlock;
  vl::Ref<vl::UiText> priceLabel;
  vl::Ref<vl::UiButton> zoneSaleButton;
  vl::Ref<vl::UiButton> closeButton;
  float animationLength = 0.25f;  // seconds "In" and "Out" take

  // ---- State ----------------------------------------------------------------------------------------------
  vl::Ref<ZoneLocker> curZoneLocker;

  // Makes the zone current and opens its block (ignored before the tutorial is done and for the current
  // zone).
  void ShowZoneInfoByLocker(ZoneLocker& zone);
  void ClearZoneLocker(const ZoneLocker& zone);  // only for the current zone: closes the panel
  void HideAllBlocks();
  ZoneLocker* CurrentZone() const { return curZoneLocker.Get(); }
  bool IsLockedBlockShown() const;
  bool IsSaleBlockShown() const;

  void Awake() override;
  void Start() override;  // wires the buttons, hides everything
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayIn();
  void OnBuyClicked();
  float hideIn_ = -1.0f;  // seconds until the blocks hide after "Out"; below 0: none pending
};

}  // namespace game
