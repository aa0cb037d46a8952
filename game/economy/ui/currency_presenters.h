#pragma once
// Currency presenters: views of one currency's count. They subscribe to its changes at creation and
// unsubscribe when destroyed; on every change they read Count again (the difference is not used).
//
// Two families, one for the HUD and one for the shop screen, each with its own CurrencyPresenterBase; they
// live in separate namespaces because both have a CurrencyProgressPresenter. In data the two colliding
// classes carry their family: "Hud.CurrencyProgressPresenter", "Shop.CurrencyProgressPresenter".
//
//   { "type": "CurrencyCounterPresenter", "ObservableCurrency": "Coins", "_counter": "Count:CounterView" }
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"
#include "game/ground/events/dispose.h"

namespace vl {
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class Currency;
class CounterView;
class FloatView;

// Count / StartCount as a fraction; 0 when StartCount is not positive (no reference to measure against).
float CurrencyProgress(const Currency& currency);

namespace hud {

class CurrencyPresenterBase : public vl::Component {
 public:
  Currency* ObservableCurrency = nullptr;  // the currency shown

  void Awake() override;
  void OnDestroy() override;

 protected:
  virtual void OnCountChanged() = 0;

 private:
  void OnChanged(int) { OnCountChanged(); }
  Currency* listened_ = nullptr;  // the currency listened to since Awake
};

// The animated counter of the HUD (the coins at the top left).
class CurrencyCounterPresenter : public CurrencyPresenterBase {
 public:
  vl::Ref<CounterView> _counter;

  void Start() override;  // counts up to Count when first active

 protected:
  void OnCountChanged() override;
};

// Count / StartCount on a float view (a fuel-like bar).
class CurrencyProgressPresenter : public CurrencyPresenterBase {
 public:
  vl::Ref<FloatView> _progressVisualizer;

  void Start() override;
  void Show();           // activates the view
  void Hide();           // deactivates it
  void OnGameStarted();  // shows it and refreshes

 protected:
  void OnCountChanged() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace hud

namespace shop {

class CurrencyPresenterBase : public vl::Component {
 public:
  Currency* ObservableCurrency = nullptr;

  void Awake() override;
  void OnDestroy() override;

 protected:
  virtual void OnCountChanged() = 0;

 private:
  void OnChanged(int) { OnCountChanged(); }
  Currency* listened_ = nullptr;  // the currency listened to since Awake
};

struct SimpleCurrencyPresenterCallbacks {
  vl::UiEvent onUpdated;  // after every animated update (the shop refreshes what the player can afford)
};

// The currency's icon and count on the shop screen: set at once when first shown, counted on changes.
class SimpleCurrencyPresenter : public CurrencyPresenterBase {
 public:
  vl::Ref<vl::UiImage> _icon;
  vl::Ref<CounterView> _counter;
  SimpleCurrencyPresenterCallbacks _callbacks;

  void Start() override;

 protected:
  void OnCountChanged() override;
};

// Count as a plain number on a text, and Count / StartCount on a float view.
class CurrencyProgressPresenter : public CurrencyPresenterBase {
 public:
  vl::Ref<vl::UiText> _text;
  vl::Ref<FloatView> _progressVisualizer;

  void Start() override;
  void Show();
  void Hide();
  void OnGameStarted();

 protected:
  void OnCountChanged() override { Refresh(); }

 private:
  void Refresh();
  std::string scratch_;
};

}  // namespace shop

}  // namespace game
