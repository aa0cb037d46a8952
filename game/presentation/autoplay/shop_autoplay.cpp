/*
 * Drives the vehicle to the upgrade building after a sale and spends the coins there by clicking
 * the shop's own buttons. Update is the entry point: it checks that the scene has what the drive
 * needs, then runs the step for phase_, and UpdateToShop or UpdateShopping sends the phase back to
 * Idle when done. TakeStick brackets a trip, switching the dig and sell drivers off at the start
 * and on again at each way out, with stickTaken_ remembering which side it is on. Prices are
 * compared in coins, with -1 standing for "nothing to pay for" throughout.
 */
#include "engine/core/type_cast.h"
#include "game/presentation/autoplay/shop_autoplay.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/ui_button.h"
#include "game/digging/vehicle/dig_autoplay.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/sale/podium_buildings.h"
#include "game/sale/sell_autoplay.h"
#include "game/toolkit/log_line.h"
#include "game/upgrades/shop_item_display.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/shop_view.h"

namespace game {
namespace {

// Null while the logic, its player or the controller is absent. Update tests the result before it
// runs a phase, which is why UpdateToShop can dereference it directly.
PlayerController* Vehicle() {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

// The coins-price of what an item offers now; -1 when sold out or not priced in coins.
int PriceOf(const UpgradableShopItem& item) {
  // The sold-out test has to come before the lookup, so that an item with no step left is not used
  // to index Products.
  if (item.IsSoldOut()) return -1;
  const Product& product = item.Products[static_cast<size_t>(item.LastProductIndex())];
  return product.Price ? product.Price->Count() : -1;
}

}  // namespace

int ShopAutoplay::CheapestPrice() {
  // A negative value means no price seen yet. Offers of -1, 300 and 120 leave -1, then 300, then
  // 120; a price of 0 is a valid offer and wins.
  int cheapest = -1;
  for (const ShopItemsCategory& category : ShopView::Config().Categories)
    for (const UpgradableShopItem& item : category.Upgrades) {
      const int price = PriceOf(item);
      if (price >= 0 && (cheapest < 0 || price < cheapest)) cheapest = price;
    }
  return cheapest;
}

PlayerUpgradesManager* ShopAutoplay::CheapestAffordable(const ShopView& shop) {
  PlayerUpgradesManager* best = nullptr;
  int bestPrice = std::numeric_limits<int>::max();
  for (const vl::Ref<BaseShopCategoryPresenter>& ref : shop._categories) {
    // Categories shown by another kind of presenter are passed over, since their entries have no
    // upgrade displays to press.
    const auto* presenter = vl::TypeCast<const UpgradeCategoryPresenter>(ref.Get());
    if (!presenter) continue;
    for (const vl::Ref<UpgradeableShopItemDisplay>& displayRef : presenter->_displays) {
      UpgradeableShopItemDisplay* display = displayRef.Get();
      UpgradableShopItem* item = display ? display->GetData() : nullptr;
      if (!item || !item->CanBuy()) continue;
      const int price = PriceOf(*item);
      auto* button = display->gameObject().GetComponent<PlayerUpgradesManager>();
      // The strict comparison keeps the first of two entries with the same price. An entry without
      // a PlayerUpgradesManager has no button to press, so it cannot be chosen however cheap it
      // is.
      if (button && price >= 0 && price < bestPrice) {
        best = button;
        bestPrice = price;
      }
    }
  }
  return best;
}

vl::ScriptedInput* ShopAutoplay::Script() const {
  vl::Input* input = engine().Get<vl::Input>();
  return input ? input->Script() : nullptr;
}

void ShopAutoplay::TakeStick(bool take) {
  // Repeated calls with the same value leave the drivers alone. Without this, OnDisable during
  // Idle would switch on drivers that some other code had switched off.
  if (take == stickTaken_) return;
  stickTaken_ = take;
  // The seller hands the stick to the digger when it is switched off; the digger goes off after it.
  if (auto* seller = gameObject().GetComponent<SellAutoplay>()) seller->SetEnabled(!take);
  if (auto* digger = gameObject().GetComponent<DigAutoplay>()) digger->SetEnabled(!take);
}

// Switching this component off in mid-trip must return the stick, or both drivers would stay
// disabled with nobody steering.
void ShopAutoplay::OnDisable() {
  TakeStick(false);
  phase_ = Phase::Idle;
}

void ShopAutoplay::Update() {
  vl::ScriptedInput* script = Script();
  ShopView* shop = ShopView::Instance;
  const PlayerController* vehicle = Vehicle();
  if (!script || !shop || !ShopHandle::Instance || !vehicle || !vehicle->GetIsReadyToUpdate()) return;
  const float dt = static_cast<float>(engine().time().deltaTime);

  // This covers both a planned drive and a podium crossed by chance; in the first case the stick
  // is already taken and TakeStick does nothing. Clearing sincePress_ makes the first press wait a
  // full pressInterval.
  if (shop->IsActive() && phase_ != Phase::Shopping) {
    TakeStick(true);
    phase_ = Phase::Shopping;
    sincePress_ = 0.0f;
    ++visits_;
  }
  switch (phase_) {
    case Phase::Idle: {
      // Only between trips: right after a sale the digger drives back to its sand.
      const auto* seller = gameObject().GetComponent<SellAutoplay>();
      const bool selling = seller && seller->phase() != SellAutoplay::Phase::Digging;
      const bool justSold = sellWasSelling_ && !selling;
      // Stored before the early return, so the end of a sale is seen in one Update. If the coins
      // fall short at that moment, the next chance comes after the next sale.
      sellWasSelling_ = selling;
      if (!justSold) return;
      const Currency* coins = CurrencyAssets::Find("Coins");
      const int cheapest = CheapestPrice();
      if (!coins || cheapest < 0 || coins->Count() < cheapest) return;
      LogLine("autoplay: {} coins pay for an upgrade of {}, driving to the upgrade building", coins->Count(),
              cheapest);
      TakeStick(true);
      phase_ = Phase::ToShop;
      elapsed_ = 0.0f;
      steering_.Reset();
      // The drive starts in the same frame, so there is no frame in which the drivers are off and
      // no steering is sent.
      [[fallthrough]];
    }
    case Phase::ToShop:
      UpdateToShop(*script, dt);
      return;
    case Phase::Shopping:
      UpdateShopping(*script, *shop, dt);
      return;
  }
}

void ShopAutoplay::UpdateToShop(vl::ScriptedInput& script, float dt) {
  const glm::vec3 position = Vehicle()->transform().position();
  const glm::vec3 target = ShopHandle::Instance->transform().position();
  elapsed_ += dt;
  // Two ways to fail: the drive has lasted longer than giveUpSeconds, or the vehicle already
  // stands inside while the building is blocked, where waiting out the time would gain nothing.
  if (elapsed_ > giveUpSeconds ||
      (ShopHandle::Instance->IsVehicleInside() && ShopHandle::Instance->_isBlocked)) {
    vl::Log("autoplay: the upgrade building did not open, back to digging");
    script.SetAxes(glm::vec2(0.0f));
    TakeStick(false);
    phase_ = Phase::Idle;
    return;
  }
  script.SetAxes(steering_.Axes(position, target, dt, stuckSeconds, sidestepSeconds));
}

void ShopAutoplay::UpdateShopping(vl::ScriptedInput& script, ShopView& shop, float dt) {
  script.SetAxes(glm::vec2(0.0f));
  if (!shop.IsActive()) {  // closed by someone else
    TakeStick(false);
    phase_ = Phase::Idle;
    return;
  }
  // The timer restarts from zero and drops the overshoot: at 0.4 s with frames of 0.25 s, presses
  // come 0.5 s apart. One press per interval means the cheapest entry is looked up afresh after
  // each purchase.
  if ((sincePress_ += dt) < pressInterval) return;
  sincePress_ = 0.0f;
  if (PlayerUpgradesManager* entry = CheapestAffordable(shop)) {
    vl::UiButton* button = entry->_button.Get();
    const UpgradeableShopItemDisplay* display = entry->upgradeableShopItemDisplay.Get();
    const std::string_view name =
        display && display->GetData() ? std::string_view(display->GetData()->Name) : std::string_view("?");
    // A refused click falls through to closing the shop, so an entry that looks affordable but
    // cannot be pressed ends the visit and is not retried forever.
    if (button && button->Click()) {
      ++purchases_;
      LogLine("autoplay: bought an upgrade of {}", name);
      return;
    }
  }
  if (vl::UiButton* close = shop._closeButton.Get()) close->Click();
  if (shop.IsActive()) shop.Disable();  // a close button that cannot be pressed must not trap the loop
  vl::Log("autoplay: closed the shop, back to digging");
  // The stick goes back after the shop was told to close, because an active shop seen in Idle
  // starts a new visit in Update.
  TakeStick(false);
  phase_ = Phase::Idle;
}

VL_REGISTER(ShopAutoplay) {
  vl::ComponentClass<ShopAutoplay>("ShopAutoplay")
      .Field("pressInterval", &ShopAutoplay::pressInterval)
      .Field("giveUpSeconds", &ShopAutoplay::giveUpSeconds)
      .Field("stuckSeconds", &ShopAutoplay::stuckSeconds)
      .Field("sidestepSeconds", &ShopAutoplay::sidestepSeconds);
}

}  // namespace game
