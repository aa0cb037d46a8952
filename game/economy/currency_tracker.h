#pragma once
// CurrencyTracker: feeds the count of each listed currency to the variable tracker, under KeyPrefix + the
// currency's name (or a custom name), at creation and at every change while enabled.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class Currency;

class CurrencyTracker : public vl::Component {
 public:
  struct TrackedCurrency {
    Currency* currency = nullptr;
    bool isUseCustomName = false;
    std::string name;
    std::string key;  // KeyPrefix + name, made at creation
    CurrencyTracker* owner = nullptr;
    void OnChanged(int different);
  };

  std::string KeyPrefix;
  std::vector<TrackedCurrency> Currencies;

  void TrackCurrency(const TrackedCurrency& record);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
