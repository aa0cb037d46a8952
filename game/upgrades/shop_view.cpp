#include "game/upgrades/shop_view.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

ShopView* ShopView::Instance = nullptr;

void ShopView::UpdateCategories() {
  for (const vl::Ref<BaseShopCategoryPresenter>& category : _categories)
    if (BaseShopCategoryPresenter* presenter = category.Get()) presenter->UpdateItemsInfo();
}

void ShopView::Awake() {
  if (Instance && Instance != this && !Instance->gameObject().isDestroyRequested()) {
    vl::LogError(gameObject().name() + ": a second ShopView; '" + Instance->gameObject().name() +
                 "' stays the shop");
    return;
  }
  Instance = this;
}

void ShopView::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(ShopView) {
  vl::ComponentClass<BaseShopCategoryPresenter>("BaseShopCategoryPresenter");
  vl::ComponentClass<ShopView>("ShopView").Field("_categories", &ShopView::_categories);
}

}  // namespace game
