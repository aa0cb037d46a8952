/*
 * Connects a currency's change notice to the views that show its count. In both families the base
 * class subscribes in Awake and forwards each notice to the virtual OnCountChanged, where the
 * derived presenter reads the count and passes it to a counter, a text or a bar. Start does the
 * first fill, since a subscription alone shows nothing until the count changes. Views and
 * currencies that are not set are skipped.
 */
#include "game/economy/ui/currency_presenters.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/amount_format.h"
#include "game/economy/currency.h"
#include "game/economy/ui/counter_view.h"

namespace game {

float CurrencyProgress(const Currency& currency) {
  if (currency.StartCount <= 0) return 0.0f;
  // 30 of a StartCount of 120 gives 0.25. A count above StartCount gives more than 1, which
  // FloatView::SetValue clamps to a full bar.
  return static_cast<float>(currency.Count()) / static_cast<float>(currency.StartCount);
}

namespace hud {

// A panel's counter wakes when the panel first opens, in play: it listens without a removal handle, so
// that costs no allocation, and takes itself off the same currency when destroyed.
void CurrencyPresenterBase::Awake() {
  // Remembered apart from the public field, so OnDestroy leaves the currency that was really
  // subscribed to even if ObservableCurrency has been pointed elsewhere since.
  listened_ = ObservableCurrency;
  if (listened_) listened_->ListenCountChanged(MakeCallback<&CurrencyPresenterBase::OnChanged>(this));
}

void CurrencyPresenterBase::OnDestroy() {
  // The callback is built again from the same method and object, which is how the list finds the
  // one to remove; the two expressions have to stay alike.
  if (listened_) listened_->UnsubscribeCountChanged(MakeCallback<&CurrencyPresenterBase::OnChanged>(this));
  listened_ = nullptr;
}

// Uses the same path as a change, so a new counter runs up from its initial 0 rather than starting
// at the count.
void CurrencyCounterPresenter::Start() { OnCountChanged(); }

void CurrencyCounterPresenter::OnCountChanged() {
  if (CounterView* counter = _counter.Get(); counter && ObservableCurrency)
    counter->AnimateTo(ObservableCurrency->Count());
}

void CurrencyProgressPresenter::Start() { Refresh(); }

void CurrencyProgressPresenter::Refresh() {
  if (FloatView* view = _progressVisualizer.Get(); view && ObservableCurrency)
    view->SetValue(CurrencyProgress(*ObservableCurrency));
}

void CurrencyProgressPresenter::Show() {
  if (FloatView* view = _progressVisualizer.Get()) view->Show();
}

void CurrencyProgressPresenter::Hide() {
  if (FloatView* view = _progressVisualizer.Get()) view->Hide();
}

// The bar is activated first and then given the current count, so it does not depend on a change
// notice arriving after the start.
void CurrencyProgressPresenter::OnGameStarted() {
  Show();
  Refresh();
}

}  // namespace hud

namespace shop {

// A panel's counter wakes when the panel first opens, in play: it listens without a removal handle, so
// that costs no allocation, and takes itself off the same currency when destroyed.
void CurrencyPresenterBase::Awake() {
  // Same pairing as in the HUD family: what is stored here is what OnDestroy unsubscribes from,
  // and null means there is nothing to undo.
  listened_ = ObservableCurrency;
  if (listened_) listened_->ListenCountChanged(MakeCallback<&CurrencyPresenterBase::OnChanged>(this));
}

void CurrencyPresenterBase::OnDestroy() {
  if (listened_) listened_->UnsubscribeCountChanged(MakeCallback<&CurrencyPresenterBase::OnChanged>(this));
  listened_ = nullptr;
}

void SimpleCurrencyPresenter::Start() {
  if (!ObservableCurrency) return;
  ApplyIcon(ObservableCurrency->ShopIcon, _icon.Get());
  // SetValue, not AnimateTo: the shop opens on the true count, and only later changes are
  // animated.
  if (CounterView* counter = _counter.Get()) counter->SetValue(ObservableCurrency->Count());
}

void SimpleCurrencyPresenter::OnCountChanged() {
  if (CounterView* counter = _counter.Get(); counter && ObservableCurrency)
    counter->AnimateTo(ObservableCurrency->Count());
  // Raised once per change, right after the counter gets its new target and also when there is no
  // counter. The number on screen may still be counting then, so listeners should read the
  // currency and not the label.
  _callbacks.onUpdated.Invoke();
}

void CurrencyProgressPresenter::Start() { Refresh(); }

void CurrencyProgressPresenter::Refresh() {
  // Without a currency the text and the bar keep what they last showed.
  if (!ObservableCurrency) return;
  if (vl::UiText* text = _text.Get()) {
    // The text is written at once, with no counting; scratch_ is a member so that its storage can
    // be reused between refreshes.
    FormatAmount(scratch_, "{0}", ObservableCurrency->Count());
    text->text.assign(scratch_);
  }
  if (FloatView* view = _progressVisualizer.Get()) view->SetValue(CurrencyProgress(*ObservableCurrency));
}

void CurrencyProgressPresenter::Show() {
  if (FloatView* view = _progressVisualizer.Get()) view->Show();
}

void CurrencyProgressPresenter::Hide() {
  if (FloatView* view = _progressVisualizer.Get()) view->Hide();
}

void CurrencyProgressPresenter::OnGameStarted() {
  Show();
  Refresh();
}

}  // namespace shop

// The prefixed names keep the two families apart in data, where C++ namespaces do not show; the
// classes that exist in one family only go without a prefix.
VL_REGISTER(CurrencyPresenters) {
  vl::ComponentClass<hud::CurrencyPresenterBase>("Hud.CurrencyPresenterBase")
      .Field("ObservableCurrency", &hud::CurrencyPresenterBase::ObservableCurrency);
  vl::ComponentClass<hud::CurrencyCounterPresenter>("CurrencyCounterPresenter")
      .Base<hud::CurrencyPresenterBase>()
      .Field("_counter", &hud::CurrencyCounterPresenter::_counter);
  vl::ComponentClass<hud::CurrencyProgressPresenter>("Hud.CurrencyProgressPresenter")
      .Base<hud::CurrencyPresenterBase>()
      .Field("_progressVisualizer", &hud::CurrencyProgressPresenter::_progressVisualizer);

  vl::ComponentClass<shop::CurrencyPresenterBase>("Shop.CurrencyPresenterBase")
      .Field("ObservableCurrency", &shop::CurrencyPresenterBase::ObservableCurrency);
  vl::ComponentClass<shop::SimpleCurrencyPresenter>("SimpleCurrencyPresenter")
      .Base<shop::CurrencyPresenterBase>()
      .Field("_icon", &shop::SimpleCurrencyPresenter::_icon)
      .Field("_counter", &shop::SimpleCurrencyPresenter::_counter);
  vl::ComponentClass<shop::CurrencyProgressPresenter>("Shop.CurrencyProgressPresenter")
      .Base<shop::CurrencyPresenterBase>()
      .Field("_text", &shop::CurrencyProgressPresenter::_text)
      .Field("_progressVisualizer", &shop::CurrencyProgressPresenter::_progressVisualizer);
}

}  // namespace game
