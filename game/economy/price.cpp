/*
 * Decides whether prices can be paid, and pays them. Each Buy here checks IsCanBuy before it takes
 * anything. Prices report what they would take through ForEachCharge, which descends into nested
 * prices, so MultiplePrice can total the cost per currency without knowing the kinds of its parts.
 * GameProgressionPrice compares wins and charges nothing.
 */
#include "game/economy/price.h"

#include <algorithm>
#include <limits>

#include "engine/core/registry.h"
#include "game/economy/amount_field.h"
#include "game/economy/currency.h"
#include "game/ground/player_stats.h"

namespace game {

// The sign test matters for prices set in code: subtracting an Amount of -5 would add 5 to the
// balance.
bool CurrencyPrice::IsCanBuy() const { return Currency && Amount >= 0 && Currency->Count() >= Amount; }

bool CurrencyPrice::Buy() {
  if (!IsCanBuy()) return false;
  Currency->SetCount(Currency->Count() - Amount);
  return true;
}

void CurrencyPrice::ForEachCharge(ChargeVisitor& visitor) const {
  if (Currency) visitor.Charge(*Currency, Amount);
}

int MultiplePrice::Count() const {
  // Summed in 64 bits and clamped at the end, so large parts cannot wrap the shown amount. Null
  // parts count as nothing here, although they make the price unpayable.
  long long sum = 0;
  for (const auto& part : _prices)
    if (part) sum += part->Count();
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long MultiplePrice::CostIn(const Currency& currency) const {
  struct Sum final : ChargeVisitor {
    const Currency* target;
    long long total = 0;
    explicit Sum(const Currency* c) : target(c) {}
    void Charge(const Currency& c, int amount) override {
      // Currencies are matched by address, which works because CurrencyAssets hands out one object
      // per name.
      if (&c == target) total += amount;
    }
  } sum(&currency);
  ForEachCharge(sum);
  return sum.total;
}

bool MultiplePrice::IsCanBuy() const {
  // This pass catches what charges cannot show: null parts, and conditions such as a number of
  // wins that take no currency.
  for (const auto& part : _prices)
    if (!part || !part->IsCanBuy()) return false;
  // Each part alone is affordable; now every currency against the total of the parts that charge it. The
  // parts are few (two or three), so the quadratic walk costs less than collecting them anywhere.
  struct Together final : ChargeVisitor {
    const MultiplePrice& price;
    bool affordable = true;
    explicit Together(const MultiplePrice& p) : price(p) {}
    void Charge(const Currency& c, int) override {
      // With 80 coins and parts of 30 and 60, each part passes alone, but CostIn gives 90 and the
      // whole price is refused.
      if (affordable && price.CostIn(c) > c.Count()) affordable = false;
    }
  } together(*this);
  ForEachCharge(together);
  return together.affordable;
}

bool MultiplePrice::Buy() {
  if (!IsCanBuy()) return false;
  // The check above has covered null parts and combined totals, so the parts are paid without
  // testing their results.
  for (const auto& part : _prices) part->Buy();
  return true;
}

void MultiplePrice::ForEachCharge(ChargeVisitor& visitor) const {
  for (const auto& part : _prices)
    if (part) part->ForEachCharge(visitor);
}

bool GameProgressionPrice::IsCanBuy() const { return PlayerStats::GetWinsCount() >= _requiresVictories; }

VL_REGISTER(Prices) {
  {
    auto price = vl::Record<CurrencyPrice>("CurrencyPrice");
    price.Implements<IPrice>().Field("Currency", &CurrencyPrice::Currency);
    AmountField(price, "Count", &CurrencyPrice::Amount);
  }
  vl::Record<MultiplePrice>("MultiplePrice").Implements<IPrice>().Field("_prices", &MultiplePrice::_prices);
  vl::Record<Free>("Free").Implements<IPrice>();
  vl::Record<GameProgressionPrice>("GameProgressionPrice")
      .Implements<IPrice>()
      .Field("_requiresVictories", &GameProgressionPrice::_requiresVictories);
}

}  // namespace game
