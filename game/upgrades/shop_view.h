#pragma once
// ShopView: the upgrade shop's screen. What exists so far is the part the sale zone needs: the screen's
// category presenters and UpdateCategories, which the income view calls after sold units became coins so
// that the prices on offer are shown as affordable or not. The screen itself (its panel, the staged
// filling of the categories from the shop configuration, Show and Close, the power read-out) comes with the
// shop.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// One category of the shop: a list of item displays that can be refreshed.
class BaseShopCategoryPresenter : public vl::Component {
 public:
  virtual void Clear() {}
  virtual void UpdateItemsInfo() {}
};

class ShopView : public vl::Component {
 public:
  static ShopView* Instance;  // the shop of the game scene; nullptr when there is none

  std::vector<vl::Ref<BaseShopCategoryPresenter>> _categories;  // one per configured category, in order

  void UpdateCategories();  // UpdateItemsInfo on every category

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
