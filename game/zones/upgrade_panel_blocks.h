#pragma once
// The pieces the idle buildings' panels are made of: one upgrade block per track (current value, next value,
// price, buy button, the look that offers an advertisement instead of coins, the collection still missing),
// and the block that names a missing collection.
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

class UpgradeComponentsInfoBase : public vl::Component {
 public:
  vl::Ref<vl::UiText> currentValueLabel;
  vl::Ref<vl::UiText> nextLevelValueLabel;
  vl::Ref<vl::UiText> priceLabel;
  vl::Ref<vl::UiButton> buyButton;
  vl::Ref<vl::GameObject> buyForAdsBlock;  // shown while the coins are short of the price
  vl::Ref<GuiLockedByCollectionInfo> lockedByCollectionInfo;

  // Current and next values as given; price "MAX" (and next "MAX") when there is no next level. The buy
  // button takes clicks only while there is a next level and no collection is missing for it.
  void Show(const std::string& current, const std::string* next, int price, bool coinsShort);
  // The collection the next level still needs, or none; the buy button waits for it.
  void ShowRequiredCollection(const UnlockRequiredCollection* missing);
  bool IsAdOffered() const;
  bool IsLockedByCollection() const { return lockedByCollection_; }

 private:
  void UpdateBuyButton();
  bool hasNext_ = false;
  bool lockedByCollection_ = false;
};

}  // namespace game
