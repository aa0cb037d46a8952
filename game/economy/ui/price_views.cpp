/*
 * Fills the price and reward widgets from economy objects. A price goes through one shared walk
 * over a list of visualizers, which asks each whether it can show that price, switches its object
 * on or off to match, and passes the price on to those that can. Rewards skip the walk and write
 * straight to their own label and icon.
 */
#include "engine/core/type_cast.h"
#include "game/economy/ui/price_views.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/amount_format.h"
#include "game/economy/currency.h"
#include "game/economy/currency_reward.h"

namespace game {

namespace {

// Despite the name, the walk doesn't stop at the first fit: with two fitting entries both are
// shown. If none fits, all the listed objects end up inactive.
void ShowWithFirstFitting(const std::vector<vl::Ref<PriceVisualizerBase>>& visualizers, const IPrice* price,
                          bool canBuy) {
  for (const auto& ref : visualizers) {
    PriceVisualizerBase* visualizer = ref.Get();
    if (!visualizer) continue;
    const bool fits = visualizer->CanShowPrice(price);
    // Entries need separate objects, since on a shared one the later entry's answer overrides the
    // earlier one's.
    visualizer->gameObject().SetActive(fits);
    if (fits) visualizer->Show(price, canBuy);
  }
}

}  // namespace

void CurrencyPriceVisualizer::Show(const CurrencyPrice& price, bool canBuy) {
  if (vl::UiText* text = _text.Get()) {
    // With the default format a count of 50 gives "x50"; assign copies it, so scratch_ keeps its
    // buffer for the next call.
    FormatAmount(scratch_, _textFormat, price.Count());
    text->text.assign(scratch_);
    text->color = canBuy ? _canBuyColor : _cannotBuyColor;
  }
  if (price.Currency) ApplyIcon(price.Currency->ShopIcon, _icon.Get());
}

bool FreePriceVisualizer::CanShowPrice(const IPrice* price) const {
  return !price || vl::TypeCast<const Free>(price) != nullptr;
}

// A null price gives canBuy false, yet still shows as free, because FreePriceVisualizer accepts
// null and ignores canBuy.
void PricePresentor::UpdateView(const IPrice* price) { UpdateView(price, price && price->IsCanBuy()); }

void PricePresentor::UpdateView(const IPrice* price, bool canBuy) {
  ShowWithFirstFitting(_prices, price, canBuy);
}

void PriceUI::SetPrice(const IPrice* price, bool canBuy) { ShowWithFirstFitting(_prices, price, canBuy); }

void RewardPresentor::UpdateView(const IReward* reward) {
  const auto* currencyReward = vl::TypeCast<const CurrencyReward>(reward);
  if (!currencyReward) return;
  if (vl::UiText* text = _countText.Get()) {
    FormatAmount(scratch_, _countTextFormat, currencyReward->Count);
    text->text.assign(scratch_);
  }
  // Without a currency the count has already changed but the previous icon stays.
  if (currencyReward->Currency) ApplyIcon(currencyReward->Currency->ShopIcon, _currencyIcon.Get());
}

VL_REGISTER(PriceViews) {
  vl::ComponentClass<PriceVisualizerBase>("PriceVisualizerBase");
  // The base named here is PriceVisualizerBase, passing over the PriceVisualizer template between
  // them, which isn't registered.
  vl::ComponentClass<CurrencyPriceVisualizer>("CurrencyPriceVisualizer")
      .Base<PriceVisualizerBase>()
      .Field("_text", &CurrencyPriceVisualizer::_text)
      .Field("_textFormat", &CurrencyPriceVisualizer::_textFormat)
      .Field("_icon", &CurrencyPriceVisualizer::_icon)
      .Field("_canBuyColor", &CurrencyPriceVisualizer::_canBuyColor)
      .Field("_cannotBuyColor", &CurrencyPriceVisualizer::_cannotBuyColor);
  vl::ComponentClass<FreePriceVisualizer>("FreePriceVisualizer").Base<PriceVisualizerBase>();
  vl::ComponentClass<PricePresentor>("PricePresentor").Field("_prices", &PricePresentor::_prices);
  vl::ComponentClass<PriceUI>("PriceUI").Field("_prices", &PriceUI::_prices);
  vl::ComponentClass<RewardPresentor>("RewardPresentor")
      .Field("_countText", &RewardPresentor::_countText)
      .Field("_currencyIcon", &RewardPresentor::_currencyIcon)
      .Field("_countTextFormat", &RewardPresentor::_countTextFormat);
}

}  // namespace game
