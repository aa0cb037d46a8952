#pragma once
// Prices: can it be paid, pay it. Data picks the kind polymorphically, {"type": "CurrencyPrice", ...}:
//   CurrencyPrice         Count of one currency               {"type": "CurrencyPrice", "Currency": "Coins",
//   "Count": 50} MultiplePrice         every part of _prices, paid together {"type": "MultiplePrice",
//   "_prices": [ ... ]} Free                  nothing GameProgressionPrice  a number of level wins, never
//   paid   {"type": "GameProgressionPrice", "_requiresVictories": 4}
// A negative Count in data is an error naming the file and the field.
#include <memory>
#include <vector>

namespace game {

class Currency;

// Receives each currency amount a price takes when paid (see IPrice::ForEachCharge).
class ChargeVisitor {
 public:
  virtual void Charge(const Currency& currency, int amount) = 0;

 protected:
  ~ChargeVisitor() = default;
};

class IPrice {
 public:
  virtual ~IPrice() = default;
  virtual int Count() const = 0;      // the amount to show
  virtual bool IsCanBuy() const = 0;  // it can be paid now
  // Pays it. False, with nothing paid, when it cannot be paid now; so a caller never drives a balance below
  // zero and never grants what was not paid for.
  virtual bool Buy() = 0;
  // Every currency amount this price takes when paid; a combined price reports those of its parts, so that
  // parts of one currency can be checked together.
  virtual void ForEachCharge(ChargeVisitor&) const {}
};

class CurrencyPrice final : public IPrice {
 public:
  ::game::Currency* Currency = nullptr;  // the asset charged; a price without one cannot be paid
  int Amount = 0;                        // authored as "Count"; never negative

  int Count() const override { return Amount; }
  bool IsCanBuy() const override;  // the currency holds at least Amount
  bool Buy() override;             // takes Amount from the currency
  void ForEachCharge(ChargeVisitor& visitor) const override;
};

class MultiplePrice final : public IPrice {
 public:
  std::vector<std::unique_ptr<IPrice>> _prices;  // paid in this order; an empty part (null) cannot be paid

  int Count() const override;  // the sum of the parts' Count
  // Every part can be paid, and for each currency the parts charging it are affordable together (50 coins
  // and 60 coins need 110). True for no parts.
  bool IsCanBuy() const override;
  bool Buy() override;  // pays every part, or none when they cannot all be paid
  void ForEachCharge(ChargeVisitor& visitor) const override;

  // The total this price takes from `currency`, nested parts included.
  long long CostIn(const Currency& currency) const;
};

class Free final : public IPrice {
 public:
  int Count() const override { return 0; }
  bool IsCanBuy() const override { return true; }
  bool Buy() override { return true; }
};

// Open once the player has won enough levels (the flow's total of wins); nothing is ever taken.
class GameProgressionPrice final : public IPrice {
 public:
  int _requiresVictories = 4;

  int Count() const override { return 0; }
  bool IsCanBuy() const override;
  bool Buy() override { return IsCanBuy(); }
};

}  // namespace game
