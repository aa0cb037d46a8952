/*
 * Shows a running total on the badge and moves earned coins from PendingIncome into the currency.
 * Every view listens to the update and end events, but crediting is guarded by Instance, which
 * Claim takes in Awake, or in Update once the former holder has gone. Gold enters through
 * OnGoldIncome, grows a group in AddValueToGroup and comes back to UpdateValue as an event. Update
 * then closes the group when its timer runs out, and the end event leads to ResetValue.
 */
#include "game/sale/income_view.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/economy/currency.h"
#include "game/economy/ui/counter_view.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/meta/meta_events.h"
#include "game/sale/pending_income.h"
#include "game/upgrades/shop_view.h"

namespace game {

IncomeView* IncomeView::Instance = nullptr;

IncomeView* IncomeView::Creditor() { return Instance && Instance->_currency ? Instance : nullptr; }

void IncomeView::UpdateValue(int value) {
  gain = value;
  if (CounterView* counter = _counter.Get()) counter->AnimateTo(value);
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
  if (IEventSender* action = AsEventSender(_updateAction.Get())) action->Send();
}

// The shown gain is cleared before the Instance check, so a view that only shows is reset too,
// without touching the pending coins.
void IncomeView::GetGain() {
  gain = 0;
  if (Instance != this) return;  // a second view only shows
  if (!_currency) {
    if (!reportedNoCurrency_ && PendingIncome::Count() > 0)
      vl::LogError(gameObject().name() + ": IncomeView has no _currency: the income stays pending");
    reportedNoCurrency_ = true;
    return;
  }
  // The shop categories are refreshed only if coins really arrived, so a call with nothing pending
  // costs no refresh.
  if (PendingIncome::CreditTo(*_currency) > 0 && ShopView::Instance) ShopView::Instance->UpdateCategories();
}

void IncomeView::ResetValue() {
  GetGain();
  if (CounterView* counter = _counter.Get()) counter->SetValue(0);
  if (_hideOnReset) Hide();
}

void IncomeView::Hide() {
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

bool IncomeView::IsShown() const {
  const vl::GameObject* root = _root.Get();
  return root && root->activeSelf();
}

// Pickups of 5 and then 3 raise the start event once and send totals 5 and 8, while PendingIncome
// receives 5 and 3, so 8 coins are credited. Passing the total to PendingIncome instead would
// credit 13. Each pickup also restarts the pause.
void IncomeView::AddValueToGroup(int value) {
  if (value <= 0) return;
  if (currentGroupValue == 0) EventManager::Invoke(_sellingStartedEventName);
  currentGroupValue += value;
  PendingIncome::Add(value);
  EventManager::Invoke<int>(_incomeUpdatedEventName, currentGroupValue);
  calculateGroupTimer.Reload();
}

// A chest's gold reaching the vehicle: only the crediting view counts it, so it is credited once.
void IncomeView::OnGoldIncome(int value) {
  if (Instance == this) AddValueToGroup(value);
}

// Does nothing while another view holds the role, so it can be called every frame. The role is
// taken even without a currency; Creditor then returns nullptr.
void IncomeView::Claim() {
  if (Instance) return;
  Instance = this;
  if (!_currency) {
    vl::LogError(gameObject().name() +
                 ": IncomeView has no _currency: sold units are credited by the sale zone");
    reportedNoCurrency_ = true;
    return;
  }
  if (const int left = PendingIncome::CreditTo(*_currency); left > 0)
    vl::Log(fmt::format("{}: credited {} coins of an earlier unfinished sale", gameObject().name(), left));
}

void IncomeView::Awake() {
  calculateGroupTimer = Timer(calculateGroupTime);
  EventManager::Add<int>(_incomeUpdatedEventName, MakeCallback<&IncomeView::UpdateValue>(this)).AddTo(bus_);
  EventManager::Add(_sellingEndedEventName, MakeCallback<&IncomeView::ResetValue>(this)).AddTo(bus_);
  EventManager::Add<int>(MetaEvents::kGoldIncome, MakeCallback<&IncomeView::OnGoldIncome>(this)).AddTo(bus_);
  // The view of a level being replaced hands the role over quietly; what it had pending stays in
  // PendingIncome for this one.
  if (Instance && Instance != this && Instance->gameObject().isDestroyRequested()) Instance = nullptr;
  if (Instance && Instance != this)
    vl::LogError(gameObject().name() + ": a second IncomeView; '" + Instance->gameObject().name() +
                 "' credits the income, this one only shows it");
  Claim();
}

void IncomeView::Update() {
  if (!Instance) Claim();  // the crediting view of the previous level has gone
  if (currentGroupValue <= 0) {
    // Held at its full time while no group is open, so the first pickup gets the whole pause.
    calculateGroupTimer.Reload();
    return;
  }
  calculateGroupTimer.Update(static_cast<float>(engine().time().deltaTime));
  if (!calculateGroupTimer.IsFinish()) return;
  EventManager::Invoke(_sellingEndedEventName);
  // Credits even if the end event names no listener here; coins ResetValue already took are no
  // longer pending, so they are not counted twice.
  GetGain();
  calculateGroupTimer.Reload();
  // Back to 0 so that the next pickup raises the start event again.
  currentGroupValue = 0;
}

void IncomeView::OnDestroy() {
  bus_.Dispose();
  if (Instance != this) return;
  // Must run before Instance is cleared, because GetGain credits nothing for a view that is not
  // Instance.
  GetGain();  // nothing earned waits on a view that is gone
  Instance = nullptr;
}

VL_REGISTER(IncomeView) {
  vl::ComponentClass<IncomeView>("IncomeView")
      .Field("_root", &IncomeView::_root)
      .Field("_counter", &IncomeView::_counter)
      .Field("_currency", &IncomeView::_currency)
      .Field("_updateAction", &IncomeView::_updateAction)
      .Field("calculateGroupTime", &IncomeView::calculateGroupTime)
      .Field("_hideOnReset", &IncomeView::_hideOnReset)
      .Field("_incomeUpdatedEventName", &IncomeView::_incomeUpdatedEventName)
      .Field("_sellingStartedEventName", &IncomeView::_sellingStartedEventName)
      .Field("_sellingEndedEventName", &IncomeView::_sellingEndedEventName);
}

}  // namespace game
