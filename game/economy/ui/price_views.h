#pragma once
// Price and reward views. A price is shown by the visualizers of a list that can show its kind; the others
// are deactivated, so one object can hold the looks of every kind ("x50" with the coin icon, "FREE") and
// show the right one.
//
//   PricePresentor { "_prices": ["Coins:CurrencyPriceVisualizer", "Free:FreePriceVisualizer"] }
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_cast.h"
#include "game/economy/price.h"

namespace vl {
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class IReward;

class PriceVisualizerBase : public vl::Component {
 public:
  virtual bool CanShowPrice(const IPrice* price) const = 0;  // price may be null (none set)
  virtual void Show(const IPrice* price, bool canBuy) = 0;
};

// A visualizer of one price kind T.
template <class T>
class PriceVisualizer : public PriceVisualizerBase {
 public:
  bool CanShowPrice(const IPrice* price) const final {
    const T* kind = vl::TypeCast<const T>(price);
    return kind && CanShowPrice(*kind);
  }
  void Show(const IPrice* price, bool canBuy) final {
    if (const T* kind = vl::TypeCast<const T>(price)) Show(*kind, canBuy);
  }

 protected:
  virtual bool CanShowPrice(const T&) const { return true; }
  virtual void Show(const T& price, bool canBuy) = 0;
};

// "x50" in the can-buy or cannot-buy colour, and the currency's icon.
class CurrencyPriceVisualizer : public PriceVisualizer<CurrencyPrice> {
 public:
  vl::Ref<vl::UiText> _text;
  std::string _textFormat = "x{0}";
  vl::Ref<vl::UiImage> _icon;
  glm::vec4 _canBuyColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 _cannotBuyColor{1.0f, 0.0f, 0.0f, 1.0f};

 protected:
  void Show(const CurrencyPrice& price, bool canBuy) override;

 private:
  std::string scratch_;
};

// The "free" look: shows a missing price or a Free one; the element itself is the look.
class FreePriceVisualizer : public PriceVisualizerBase {
 public:
  bool CanShowPrice(const IPrice* price) const override;
  void Show(const IPrice*, bool) override {}
};

class PricePresentor : public vl::Component {
 public:
  std::vector<vl::Ref<PriceVisualizerBase>> _prices;

  void UpdateView(const IPrice* price);  // with canBuy = the price's IsCanBuy (false for none)
  // Activates and shows every visualizer that can show the price, deactivates every other one.
  void UpdateView(const IPrice* price, bool canBuy);
};

// The same walk for the price of a shop card.
class PriceUI : public vl::Component {
 public:
  std::vector<vl::Ref<PriceVisualizerBase>> _prices;

  void SetPrice(const IPrice* price, bool canBuy);
};

// A reward's amount and currency icon (quest cards). Only currency rewards are shown; others leave it as
// it is.
class RewardPresentor : public vl::Component {
 public:
  vl::Ref<vl::UiText> _countText;
  vl::Ref<vl::UiImage> _currencyIcon;
  std::string _countTextFormat = "x{0}";

  void UpdateView(const IReward* reward);

 private:
  std::string scratch_;
};

}  // namespace game
