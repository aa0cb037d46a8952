#pragma once
// The price views of a sale: the group price badge over the zone, the receipt panel and its lines.
//
// ResourceSaleZonePresenter listens to its zone's GroupSold and SellingEnded (from creation until it is
// destroyed) and shows a step's price on the group price view once a whole group has been counted, or at
// once when the vehicle holds less than a group: the sum of the step with _showGroupPrice, else the price
// of the step's first unit.
//
// CheckPriceView and PriceFieldView are for scene bindings: the receipt's total and one line per sand kind
// ("+ $5 x 12"); nothing in the sale itself fills them.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/sale/resource_sale_handle.h"

namespace vl {
class GameObject;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class CounterView;

// A badge with an animated price.
class GroupPriceView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;  // shown by UpdatePrice (the view's own object when none)
  vl::Ref<CounterView> _counter;
  float _hideAfter = 0.0f;  // seconds a price stays shown; 0 keeps it until the next one

  void UpdatePrice(int price);  // shows the badge and counts to price
  int LastPrice() const { return lastPrice_; }

  void Update() override;  // hides the badge _hideAfter seconds after the last price

 private:
  int lastPrice_ = 0;
  float shownFor_ = -1.0f;  // seconds since the last price; below 0 while nothing waits to hide
};

class ResourceSaleZonePresenter : public vl::Component {
 public:
  vl::Ref<ResourceSaleHandle> _handle;  // the level's zone when none is set
  int32_t _groupSize = 10;              // units counted before the price is shown
  bool _showGroupPrice = true;          // the step's sum (else the first unit's price)
  vl::Ref<GroupPriceView> _groupPriceView;
  int32_t _currentPrice = 0;
  int32_t _currentCount = 0;

  void OnGroupSold(const SaleBuffer& sold, int runTotal);
  void OnSellingEnded() { _currentCount = 0; }

  void Awake() override;
  void OnDestroy() override;

 private:
  vl::Ref<ResourceSaleHandle> subscribed_;
};

// The colour part of a receipt line (optional).
struct PriceFieldOptional {
  vl::Ref<vl::UiImage> colorTarget;  // tinted with the line's colour when set
};

// One line of a receipt: "<prefix><price> x <count>".
class PriceFieldView : public vl::Component {
 public:
  vl::Ref<vl::UiText> _text;
  std::string _currencyPrefix = "+ $";
  PriceFieldOptional _optional;

  void Init(float price, float count, const glm::vec4& color);
};

// The receipt panel: a total and a list of lines made from a line template.
class CheckPriceView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;         // the panel
  vl::Ref<vl::GameObject> _contentRoot;  // lines are made under it
  vl::TemplateRef _fieldTemplate;        // a line: an object with a PriceFieldView
  vl::Ref<CounterView> _fullPriceCounter;
  std::vector<vl::Ref<PriceFieldView>> _fields;  // the lines made so far

  void UpdatePrice(int price);  // counts the total to price and shows the panel
  // Makes one line; nullptr (logged) when the template makes no PriceFieldView.
  PriceFieldView* AddField(float price, float count, const glm::vec4& color);
  void Hide();  // hides the panel and destroys every line

 private:
  std::vector<vl::Ref<vl::GameObject>> lines_;  // the instanced roots of the lines
};

}  // namespace game
