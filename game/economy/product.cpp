/*
 * Joins a price and a reward into one purchase: check, pay, then grant. TryBuy grants only after
 * the price reports that it was paid, while BuyFree grants without looking at price or lock.
 * MonoProduct wraps the checks and the purchase with events raised once the outcome is known.
 */
#include "game/economy/product.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

// A missing price means locked, not free; a product that costs nothing needs a Free price. A
// missing reward, or one that is not an IUnlockableReward, does not lock the product.
bool Product::IsLocked() const {
  if (!Price) return true;
  if (auto* unlockable = dynamic_cast<const IUnlockableReward*>(Reward.get())) return unlockable->IsLocked();
  return false;
}

bool Product::CanBuy() const { return Price && Price->IsCanBuy() && !IsLocked(); }

bool Product::TryBuy() {
  if (!CanBuy()) return false;
  if (!Price->Buy()) return false;
  if (Reward) Reward->TakeReward();
  return true;
}

void Product::BuyFree() {
  vl::Log("Product buy free called");
  if (Reward) Reward->TakeReward();
}

// Not a silent query: each call raises one of the two events, so polling it repeats them.
bool MonoProduct::CanBuy() {
  const bool can = Product.CanBuy();
  (can ? Events.CanBuy : Events.CannotBuy).Invoke();
  return can;
}

bool MonoProduct::Buy() {
  // Asks the inner product directly, so a purchase raises Buy alone and a refused one raises
  // nothing.
  if (!Product.TryBuy()) return false;
  Events.Buy.Invoke();
  return true;
}

VL_REGISTER(Product) {
  vl::Record<ProductVisualInfo>("ProductVisualInfo")
      .Field("Name", &ProductVisualInfo::Name)
      .Field("Icon", &ProductVisualInfo::Icon)
      .Field("backgroundColor", &ProductVisualInfo::backgroundColor)
      .Field("needDescription", &ProductVisualInfo::needDescription)
      .Field("description", &ProductVisualInfo::description);
  vl::Record<Product>("Product")
      .Field("Reward", &Product::Reward)
      .Field("Price", &Product::Price)
      .Field("VisualInfo", &Product::VisualInfo);
  vl::ComponentClass<MonoProduct>("MonoProduct").Field("Product", &MonoProduct::Product);
}

}  // namespace game
