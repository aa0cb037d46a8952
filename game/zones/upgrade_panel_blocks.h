#pragma once
// The pieces the idle buildings' panels are made of: one upgrade block per track (current value, next value,
// price, buy button, the look that offers an advertisement instead of coins, the collection still missing),
// and the block that names a missing collection.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

struct UnlockRequiredCollection;

class GuiLockedByCollectionInfo : public vl::Component {
 public:
  vl::Ref<vl::GameObject> rootTrans;
  vl::Ref<vl::UiText> nameLabel;
  vl::Ref<vl::UiImage> iconImg;
  std::string collectionData;  // the collection shown; empty: none

  // Hides the block for none; names a collection that differs from the one shown (its configured name and
  // icon, through the level's museum) and shows the block.
  void SetupByCollectionData(const UnlockRequiredCollection* data);
  bool IsShown() const { return !collectionData.empty(); }
};

// The paid purchase and the advertisement are two buttons, so a player always sees which one costs coins:
// buyButton carries the price and can be pressed only when the coins cover it (else it shows its disabled
// grey); the offer (buyForAdsBlock, pressed through buyForAdsButton) shows beside it only while the coins
// fall short.
class UpgradeComponentsInfoBase : public vl::Component {
 public:
  vl::Ref<vl::UiText> currentValueLabel;
  vl::Ref<vl::UiText> nextLevelValueLabel;
  vl::Ref<vl::UiText> priceLabel;
  vl::Ref<vl::UiButton> buyButton;          // pays the price
  vl::Ref<vl::GameObject> buyForAdsBlock;   // shown while the coins are short of the price
  vl::Ref<vl::UiButton> buyForAdsButton;    // the offer's own button, on or under buyForAdsBlock
  vl::Ref<GuiLockedByCollectionInfo> lockedByCollectionInfo;

  // Current and next values as given; price "MAX" (and next "MAX") when there is no next level. The buy
  // button takes clicks only while there is a next level, no collection is missing for it and the coins
  // cover the price; the offer shows when only the coins are short.
  void Show(const std::string& current, const std::string* next, int price, bool coinsShort);
  // The collection the next level still needs, or none; the buy button waits for it.
  void ShowRequiredCollection(const UnlockRequiredCollection* missing);
  bool IsAdOffered() const;
  // The presses of the two buttons: `buy` pays, `watchAd` asks for the advertisement.
  void Wire(std::function<void()> buy, std::function<void()> watchAd);
  bool IsLockedByCollection() const { return lockedByCollection_; }

 private:
  void UpdateBuyButton();
  bool hasNext_ = false;
  bool coinsShort_ = false;
  bool lockedByCollection_ = false;
};

// The rewarded advertisement for one upgrade step: `grant` runs when it was watched to the end (and the
// requester still lives); `refresh` after any answer. Without publisher services nothing happens.
void OfferRewardedUpgrade(vl::Component& requester, std::function<void()> grant, std::function<void()> refresh);

}  // namespace game
