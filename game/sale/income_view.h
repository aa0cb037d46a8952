#pragma once
// IncomeView: the income counter of the HUD (the badge that counts up while the vehicle sells) and the
// place where earned coins reach the coin currency.
//
// It listens on the bus itself: "IncomeUpdated" (int, a running total) shows the total, "SellingEnded"
// credits what is pending and sets the counter back to 0. The coins themselves come through PendingIncome:
// the sale zone puts each sold unit's coins there as the unit leaves the vehicle, AddValueToGroup puts the
// gold of chests there; GetGain takes all of it into _currency. So the counter can show whatever total it
// is sent while every coin is credited exactly once, and coins still pending when the game quits are
// credited at the next start.
//
// Gold pickups form a group of their own: the first raises "SellingStarted", each raises "IncomeUpdated"
// with the group's total, and calculateGroupTime seconds after the last one the group ends with
// "SellingEnded" and is credited.
//
// One view credits: the first that is alive (Instance). Another one alive at the same time only shows.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_key.h"
#include "game/sale/sale_events.h"
#include "game/toolkit/timer.h"

namespace vl {
class GameObject;
}

namespace game {

class CounterView;
class Currency;

class IncomeView : public vl::Component {
 public:
  static IncomeView* Instance;  // the view that credits; nullptr when none is alive

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::GameObject> _root;          // the badge, shown by UpdateValue
  vl::Ref<CounterView> _counter;          // the animated number
  ::game::Currency* _currency = nullptr;  // where the coins go ("Coins")
  vl::Ref<vl::Component> _updateAction;   // optional event sender, sent at every update
  float calculateGroupTime = 1.0f;        // seconds from the last gold pickup to its credit
  bool _hideOnReset = false;              // hide the badge when a run ends
  EventKey _incomeUpdatedEventName = SaleEvents::kIncomeUpdated;
  EventKey _sellingStartedEventName = SaleEvents::kSellingStarted;
  EventKey _sellingEndedEventName = SaleEvents::kSellingEnded;

  // ---- State ----------------------------------------------------------------------------------------------
  int32_t gain = 0;  // the total shown
  Timer calculateGroupTimer;
  int32_t currentGroupValue = 0;  // gold of the current pickup group

  // The view that credits, or nullptr when none is alive or it has no currency (the sale zone then credits
  // its own currency).
  static IncomeView* Creditor();

  void UpdateValue(int value);      // shows the total, shows the badge, sends _updateAction
  void GetGain();                   // every pending coin into _currency; gain back to 0
  void ResetValue();                // GetGain, then the counter at 0 at once
  void Hide();                      // hides the badge
  void AddValueToGroup(int value);  // gold of a chest: pending now, credited after the group's pause
  bool IsShown() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnGoldIncome(int value);
  void Claim();  // becomes the crediting view if none is, and credits coins left from an earlier run
  EventDisposal bus_;
  bool reportedNoCurrency_ = false;
};

}  // namespace game
