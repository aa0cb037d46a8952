/*
 * Builds the shop's entry lists from the configuration, opens and closes its panel and shows the
 * player's dig force while it is up. AwakeAsync hands each configured category to the presenter at
 * the same position, which makes one display per item; Show then has those displays refresh before
 * the panel appears. Bus events reach Show and Close directly, while the close button goes through
 * Disable, which prefers the closing operation given to SetBuilding. Awake has to run first, since
 * it claims Instance and makes the subscriptions that OnDestroy takes back.
 */
#include "engine/core/type_cast.h"
#include "game/upgrades/shop_view.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/ground/sound_player.h"
#include "game/upgrades/shop_item_display.h"
#include "game/upgrades/shop_items.h"

namespace game {

ShopView* ShopView::Instance = nullptr;

// ============================================== UpgradeCategoryPresenter ==================================

void UpgradeCategoryPresenter::Init(std::vector<UpgradableShopItem>& items) {
  // Without an authored _parent the entries go under the presenter's own transform.
  vl::GameObject* parent = _parent.Get();
  vl::Transform* under = parent ? &parent->transform() : &transform();
  // Counts the entries made, not the items read, so an item that fails leaves no gap. With a
  // spacing of 120 the entries sit at 0, 120 and 240 even if an item between them was skipped.
  int index = 0;
  for (UpgradableShopItem& item : items) {
    vl::GameObject* entry = vl::Instantiate(_itemTemplate, gameObject().scene(), under);
    UpgradeableShopItemDisplay* display = entry ? entry->GetComponent<UpgradeableShopItemDisplay>() : nullptr;
    if (!display) {
      vl::LogError(gameObject().name() + ": the shop entry template " + _itemTemplate.path +
                   " gives no UpgradeableShopItemDisplay; item " + item.Name + " is not shown");
      // The object may have been made and merely lack the display component; it is destroyed here
      // because _displays would not hold it and Clear could not reach it later.
      if (entry) gameObject().scene().Destroy(*entry);
      continue;
    }
    // The layout: entries stacked from the top of the list.
    if (vl::UiRect* rect = entry->GetComponent<vl::UiRect>())
      rect->anchoredPosition.y = _spacing * static_cast<float>(index);
    entry->SetName(item.Name);
    display->SetParent(this);
    display->Init(item);
    // Appended, never replaced: calling Init twice without Clear in between would list every item
    // twice.
    _displays.emplace_back(display);
    ++index;
  }
}

void UpgradeCategoryPresenter::Clear() {
  // A display destroyed elsewhere leaves an empty reference, which is passed over here and in the
  // other loops over _displays.
  for (const vl::Ref<UpgradeableShopItemDisplay>& ref : _displays)
    if (UpgradeableShopItemDisplay* display = ref.Get()) gameObject().scene().Destroy(display->gameObject());
  _displays.clear();
}

void UpgradeCategoryPresenter::UpdateItemsInfo() {
  for (const vl::Ref<UpgradeableShopItemDisplay>& ref : _displays)
    if (UpgradeableShopItemDisplay* display = ref.Get()) display->UpdateInfo();
}

UpgradeableShopItemDisplay* UpgradeCategoryPresenter::DisplayOf(const UpgradableShopItem& item) const {
  // Matches by address, not by name: the argument has to be the very item that was given to Init,
  // taken from ShopView::Items. A copy with the same name finds nothing.
  for (const vl::Ref<UpgradeableShopItemDisplay>& ref : _displays)
    if (UpgradeableShopItemDisplay* display = ref.Get(); display && display->GetData() == &item)
      return display;
  return nullptr;
}

// ============================================== PlayerPowerPresenter ======================================

long long PlayerPowerPresenter::Rounded(float value) { return std::llrint(static_cast<double>(value)); }

void PlayerPowerPresenter::UpdateInfo(float value) {
  const long long rounded = Rounded(value);
  vl::UiText* text = _text.Get();
  // Compares the rounded numbers, so a force drifting from 12.1 to 12.4 leaves the text alone.
  // hasShown_ lets the first call through even if the number equals the starting value of shown_.
  // With no text to write to, shown_ is left as it was, so the number is still written once a text
  // is there.
  if (!text || (hasShown_ && rounded == shown_)) return;
  shown_ = rounded;
  hasShown_ = true;
  // Refills the existing string and appends the number in place, which lets it reuse the storage
  // it already has.
  text->text.assign(_prefix);
  fmt::format_to(std::back_inserter(text->text), "{}", rounded);
}

// ============================================== ShopView ==================================================

const ShopConfig& ShopView::Config() { return ObjectConfig::GetConfig<ShopConfig>(); }

ShopConfig& ShopView::Items() {
  // The entries buy through the configured products, whose operations pay and grant and so are not const;
  // the items keep no state of their own in memory (the bought counts live in the preferences store).
  return vl::ConfigStore::Global().Load<ShopConfig>();
}

bool ShopView::IsActive() const {
  const vl::GameObject* root = _root.Get();
  // A missing panel counts as closed, so Update then does nothing.
  return root && root->activeSelf();
}

void ShopView::Show() {
  // A repeated open event while the panel is up neither counts as another opening nor refreshes
  // the entries.
  if (IsActive()) return;
  ++showCount_;
  // Done before the panel is activated, so that it does not come up with the counts and prices of
  // the previous visit.
  UpdateCategories();
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
}

void ShopView::UpdateCategories() {
  for (const vl::Ref<BaseShopCategoryPresenter>& category : _categories)
    if (BaseShopCategoryPresenter* presenter = category.Get()) presenter->UpdateItemsInfo();
}

void ShopView::Disable() {
  // The building's operation replaces Close rather than preceding it, so that operation is
  // responsible for hiding the panel as well.
  if (closeBuilding_)
    closeBuilding_();
  else
    Close();  // opened without a building (the start screen): nothing to hand back
  SoundPlayer::PlaySoundFx("Click");
}

void ShopView::SetBuilding(const vl::Component* owner, std::function<void()> close) {
  // The owner is kept for comparison in ClearBuilding and is never dereferenced here. A second
  // call replaces both the owner and its operation.
  building_ = owner;
  closeBuilding_ = std::move(close);
}

void ShopView::ClearBuilding(const vl::Component* owner) {
  // Keeps a late goodbye from wiping a newer registration: if A sets itself, then B does, a
  // ClearBuilding from A changes nothing and the close button still runs B's operation.
  if (building_ != owner) return;
  building_ = nullptr;
  closeBuilding_ = nullptr;
}

void ShopView::Close() {
  if (vl::GameObject* root = _root.Get(); root && root->activeSelf()) root->SetActive(false);
}

void ShopView::Awake() {
  // An earlier shop that is already marked for destruction does not block its successor, as can
  // happen when one scene replaces another. A true duplicate returns before subscribing, so it
  // does not react to the open and close events.
  if (Instance && Instance != this && !Instance->gameObject().isDestroyRequested()) {
    vl::LogError(gameObject().name() + ": a second ShopView; '" + Instance->gameObject().name() +
                 "' stays the shop");
    return;
  }
  Instance = this;
  // An empty event name means no subscription. The handles are collected in events_, which
  // OnDestroy disposes of together.
  if (!_openEventName.empty())
    EventManager::Add(_openEventName, Callback<void()>::Bind<&ShopView::Show>(this)).AddTo(events_);
  if (!_closeEventName.empty())
    EventManager::Add(_closeEventName, Callback<void()>::Bind<&ShopView::Close>(this)).AddTo(events_);
  // The listener captures this, so its id is kept for removal in OnDestroy.
  if (vl::UiButton* button = _closeButton.Get())
    closeListener_ = button->onClick.AddListener([this] { Disable(); });
}

void ShopView::AwakeAsync() {
  AsyncMono::AwakeAsync();
  ShopConfig& config = Items();
  config.CheckOnce();
  // Presenters and categories pair up by position, and the shorter list sets the end: with 3
  // presenters and 2 configured categories the third is left untouched. Reordering either list
  // changes which presenter shows which category.
  for (size_t i = 0; i < _categories.size() && i < config.Categories.size(); ++i) {
    auto* presenter = vl::TypeCast<UpgradeCategoryPresenter>(_categories[i].Get());
    // A presenter of another kind is skipped without shifting the pairs after it.
    if (!presenter) continue;
    // Makes a repeated run rebuild the list instead of adding to it.
    presenter->Clear();
    // The displays work on the configuration's own items, so the Upgrades vector must not be
    // resized while they exist: moving its elements would break the addresses DisplayOf compares.
    presenter->Init(config.Categories[i].Upgrades);
  }
}

void ShopView::Update() {
  if (!GetIsReadyToUpdate() || !IsActive()) return;
  // Looked up afresh each frame, because the player or its controller may be absent or replaced
  // while the shop is open. If a link is missing, the last number stays on display.
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  const PlayerController* controller = player ? player->Controller.Get() : nullptr;
  if (controller) _power.UpdateInfo(controller->digForce);
}

void ShopView::OnDestroy() {
  // Ends the bus subscriptions first, so no later open or close event calls into a destroyed shop.
  events_.Dispose();
  if (vl::UiButton* button = _closeButton.Get()) button->onClick.RemoveListener(closeListener_);
  // Cleared by the holder alone: a rejected duplicate, or an old shop whose successor has already
  // taken over, leaves the current one in place.
  if (Instance == this) Instance = nullptr;
}

// Lists the authored fields. State built at run time, such as _displays, shown_ and the building's
// operation, is left out and starts from its defaults.
VL_REGISTER(ShopView) {
  vl::ComponentClass<BaseShopCategoryPresenter>("BaseShopCategoryPresenter");
  vl::ComponentClass<UpgradeCategoryPresenter>("UpgradeCategoryPresenter")
      .Base<BaseShopCategoryPresenter>()
      .Field("_itemTemplate", &UpgradeCategoryPresenter::_itemTemplate)
      .Field("_parent", &UpgradeCategoryPresenter::_parent)
      .Field("_spacing", &UpgradeCategoryPresenter::_spacing);
  vl::Record<PlayerPowerPresenter>("PlayerPowerPresenter")
      .Field("_prefix", &PlayerPowerPresenter::_prefix)
      .Field("_text", &PlayerPowerPresenter::_text);
  vl::ComponentClass<ShopView>("ShopView")
      .Base<AsyncMono>()
      .Field("_power", &ShopView::_power)
      .Field("_categories", &ShopView::_categories)
      .Field("_root", &ShopView::_root)
      .Field("_closeButton", &ShopView::_closeButton)
      .Field("_openEventName", &ShopView::_openEventName)
      .Field("_closeEventName", &ShopView::_closeEventName);
}

}  // namespace game
