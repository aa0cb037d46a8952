/*
 * Shows sales on screen. The presenter subscribes to a sale zone, works out a price from each step
 * it sells and passes it to a GroupPriceView, which animates a counter and hides again after a
 * delay. Independently of that, CheckPriceView builds a receipt from a line template, one object
 * per AddField call, and Hide destroys those lines again.
 */
#include "game/sale/sale_views.h"

#include <fmt/format.h>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/ui/counter_view.h"

namespace game {

// ============================================== GroupPriceView =============================================

void GroupPriceView::UpdatePrice(int price) {
  lastPrice_ = price;
  vl::GameObject* root = _root.Get();
  (root ? *root : gameObject()).SetActive(true);
  if (CounterView* counter = _counter.Get()) counter->AnimateTo(price);
  // shownFor_ is both clock and switch: from 0 up it counts the seconds shown, below 0 no
  // countdown runs. A new price restarts it, and a _hideAfter of 0 or less leaves the price on
  // screen.
  shownFor_ = _hideAfter > 0.0f ? 0.0f : -1.0f;
}

void GroupPriceView::Update() {
  if (shownFor_ < 0.0f) return;
  shownFor_ += static_cast<float>(engine().time().deltaTime);
  if (shownFor_ < _hideAfter) return;
  shownFor_ = -1.0f;
  // Only a separate root is switched off; without one the view's own object stays active.
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

// ============================================== ResourceSaleZonePresenter ==================================

void ResourceSaleZonePresenter::OnGroupSold(const SaleBuffer& sold, int /*runTotal*/) {
  _currentPrice = 0;
  for (auto it = sold.rbegin(); it != sold.rend(); ++it) {  // from the top of the stack
    ++_currentCount;
    const int price = static_cast<int>(it->Price);
    // For prices 5, 5 and 8 in sale order, the group price is 18. Without _showGroupPrice each
    // unit overwrites the last, and as the loop runs backwards the first unit sold decides: 5.
    _currentPrice = _showGroupPrice ? _currentPrice + price : price;
  }
  GroupPriceView* view = _groupPriceView.Get();
  if (!view) return;
  const ResourceSaleHandle* handle = subscribed_.Get();
  // The step's units have already left the vehicle when this is called, so the count is what
  // remains. With a _groupSize of 10, a step of 7 that leaves 3 behind is shown although the group
  // is not full.
  const bool lastOfLoad = handle && handle->GetResourcesCount() < _groupSize;
  if (_currentCount >= _groupSize || lastOfLoad) {
    view->UpdatePrice(_currentPrice);
    _currentCount = 0;
  }
}

void ResourceSaleZonePresenter::Awake() {
  // An assigned _handle wins. The fallback works only if the zone's Awake, which sets Instance,
  // has already run; otherwise the presenter stays unsubscribed.
  ResourceSaleHandle* handle = _handle.Get();
  if (!handle) handle = ResourceSaleHandle::Instance;
  if (!handle) {
    vl::LogError(gameObject().name() +
                 ": ResourceSaleZonePresenter has no _handle and the level has no sale zone");
    return;
  }
  handle->GroupSold.Add(MakeCallback<&ResourceSaleZonePresenter::OnGroupSold>(this));
  handle->SellingEnded.Add(MakeCallback<&ResourceSaleZonePresenter::OnSellingEnded>(this));
  subscribed_ = handle;
}

void ResourceSaleZonePresenter::OnDestroy() {
  // Unsubscribes from the zone remembered in Awake, not from the current Instance, which may be
  // another zone by now. Without this the zone would keep callbacks to a destroyed presenter.
  if (ResourceSaleHandle* handle = subscribed_.Get()) {
    handle->GroupSold.Remove(MakeCallback<&ResourceSaleZonePresenter::OnGroupSold>(this));
    handle->SellingEnded.Remove(MakeCallback<&ResourceSaleZonePresenter::OnSellingEnded>(this));
  }
  subscribed_.Reset();
}

// ============================================== Receipt ====================================================

void PriceFieldView::Init(float price, float count, const glm::vec4& color) {
  // A prefix of "$", a price of 2.5 and a count of 1.5 read "$2.5 x 1.5". Text and colour target
  // are each optional.
  if (vl::UiText* text = _text.Get()) text->text = fmt::format("{}{} x {}", _currencyPrefix, price, count);
  if (vl::UiImage* target = _optional.colorTarget.Get()) target->color = color;
}

// The total is the caller's figure; it is not summed from the lines added.
void CheckPriceView::UpdatePrice(int price) {
  if (CounterView* counter = _fullPriceCounter.Get()) counter->AnimateTo(price);
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
}

PriceFieldView* CheckPriceView::AddField(float price, float count, const glm::vec4& color) {
  vl::GameObject* content = _contentRoot.Get();
  vl::GameObject* line =
      vl::Instantiate(_fieldTemplate, scene(), content ? &content->transform() : &transform());
  PriceFieldView* field = line ? line->GetComponentInChildren<PriceFieldView>(true) : nullptr;
  // Covers both a template that cannot be created and one without a PriceFieldView. The half-made
  // line is destroyed so that no stray object stays on the receipt, and callers must expect null.
  if (!field) {
    vl::LogError(gameObject().name() + ": CheckPriceView's line template '" + _fieldTemplate.path +
                 "' makes no PriceFieldView");
    if (line) scene().Destroy(*line);
    return nullptr;
  }
  field->Init(price, count, color);
  _fields.emplace_back(field);
  // The whole line is remembered beside its field, because the field may sit on a child and Hide
  // has to remove the complete object.
  lines_.emplace_back(line);
  return field;
}

// Empties the receipt as well as hiding it, so the next one starts without old lines. Pointers
// returned by AddField must not be used after this.
void CheckPriceView::Hide() {
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
  for (const vl::Ref<vl::GameObject>& line : lines_)
    if (vl::GameObject* object = line.Get()) scene().Destroy(*object);
  lines_.clear();
  _fields.clear();
}

VL_REGISTER(SaleViews) {
  vl::ComponentClass<GroupPriceView>("GroupPriceView")
      .Field("_root", &GroupPriceView::_root)
      .Field("_counter", &GroupPriceView::_counter)
      .Field("_hideAfter", &GroupPriceView::_hideAfter);
  vl::ComponentClass<ResourceSaleZonePresenter>("ResourceSaleZonePresenter")
      .Field("_handle", &ResourceSaleZonePresenter::_handle)
      .Field("_groupSize", &ResourceSaleZonePresenter::_groupSize)
      .Field("_showGroupPrice", &ResourceSaleZonePresenter::_showGroupPrice)
      .Field("_groupPriceView", &ResourceSaleZonePresenter::_groupPriceView);
  vl::Record<PriceFieldOptional>("PriceFieldOptional").Field("colorTarget", &PriceFieldOptional::colorTarget);
  vl::ComponentClass<PriceFieldView>("PriceFieldView")
      .Field("_text", &PriceFieldView::_text)
      .Field("_currencyPrefix", &PriceFieldView::_currencyPrefix)
      .Field("_optional", &PriceFieldView::_optional);
  vl::ComponentClass<CheckPriceView>("CheckPriceView")
      .Field("_root", &CheckPriceView::_root)
      .Field("_contentRoot", &CheckPriceView::_contentRoot)
      .Field("_fieldTemplate", &CheckPriceView::_fieldTemplate)
      .Field("_fullPriceCounter", &CheckPriceView::_fullPriceCounter);
}

}  // namespace game
