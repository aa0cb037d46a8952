#pragma once
// ResourceSaleHandle: the level's sale zone, where the digging loop turns into coins.
//
// The vehicle (a collider tagged "Player") drives into the zone's trigger volume: piece transport into the
// load box stops, and a selling run sells what the vehicle carries — the sand pieces in its shovel first,
// then the units of its load box from the top — in steps of _groupSize units: one step at once, then one
// per interval, so a full load takes about _duration seconds (less for a part load with the capacity
// factor). Each unit is worth its resource type's coinsCount; every FlightRarity-th unit of a step flies to
// the sale point, the others vanish at once. Leaving the zone sells everything left in one step and the run
// ends at the next interval; a safety countdown ends a run that stalls (units still landing in the box),
// and a late sweep a second later sells whatever landed since. A vehicle that stays in the zone and comes to
// carry more than its last run left (pieces a tutorial task gathers into it) starts a new run: standing on
// the pad always sells what is carried.
//
// Crediting. A run announces its running coin total ("IncomeUpdated", GroupSold) for the income counter and
// ends with "SellingEnded". Every sold unit's coins are put in PendingIncome the moment the unit leaves the
// vehicle, and the income view takes them into the coin currency when the run ends; without an income view
// that can credit, each step goes straight to _currency. PendingIncome lives in the preferences store, so
// a quit, a crash or a level restart in the middle of a run loses nothing: the next start credits it.
//
// Only what the vehicle carries is ever sold: units elsewhere (flying to a building, sitting in another
// grid) are never touched, a unit already flying is skipped, and a sold unit is gone from the vehicle and
// the pool at once, so no unit is paid twice.
//
// The step timer and the late sweep are this component's timers: disabling or destroying the zone ends a
// run in progress (its coins are already pending) and drops the sweep (the units stay in the vehicle).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/timer_service.h"
#include "game/digging/resource_type.h"
#include "game/ground/config_check.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/events/event_key.h"
#include "game/sale/sale_events.h"
#include "game/toolkit/timer.h"

namespace vl {
class GameObject;
}

namespace game {

class Currency;
class MeshParticleDummy;
class PlayerShovel;
class PlayerShovelResourcesStorage;
class PlaneTransformsGridGenerator;
class ResourceTransporter;

// One sold unit of a step.
struct SaleData {
  ResourceType Type = ResourceType::YELLOW;
  float Price = 0.0f;  // coins
};

// The units of one step, in sale order; the top of the stack is back().
using SaleBuffer = std::vector<SaleData>;

struct AdditionalSaleSettings {
  bool UseCapacityFactor = true;  // a part load sells in a part of _duration
  int32_t FlightRarity = 3;       // every n-th unit of a step flies (1 or -1: all; 0: the first only)
};

// The pure rules of a run, for the zone and its tests.
// Steps for `count` units at `groupSize` per step (a group size below 1 counts as 1).
int SaleSteps(int count, int groupSize);
// Seconds between steps: duration / steps, times count / maxCapacity with the capacity factor when
// maxCapacity is positive. 0 when there is nothing to sell.
float SaleInterval(float duration, int steps, int count, int maxCapacity, bool useCapacityFactor);
// Whether the unit at `index` of a step flies to the sale point.
bool SaleUnitFlies(int index, int flightRarity);

class ResourceSaleHandle : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // The bus names of the zone's own events.
  struct Events {
    EventKey groupSoldEventName = SaleEvents::kIncomeUpdated;  // int: the run's coins so far
    EventKey sellingStartedEventName = SaleEvents::kSellingStarted;
    EventKey sellingEndedEventName = SaleEvents::kSellingEnded;
  };

  static constexpr const char* kPlayerTag = "Player";
  static constexpr EventKey kStartSaleEvent{"Player_Start_Sale"};
  static constexpr EventKey kEndSaleEvent{"Player_End_Sale"};
  static constexpr const char* kSoldSound = "Resource_Sold";
  static constexpr const char* kSoldVariable = "saled resources";
  static constexpr float kSafetyMargin = 1.25f;   // seconds the first safety countdown adds to _duration
  static constexpr float kLateSweepDelay = 1.0f;  // seconds from the safety sale to the late sweep
  static constexpr int kRatingSoldUnits = 1000;   // sold units from which each landing asks for a rating
  static constexpr int kGroupCapacity = 2048;     // units a group holds before it grows

  static ResourceSaleHandle* Instance;
  static bool IsDroppingStarted;  // a selling run is active (any zone)

  // ---- Authored -------------------------------------------------------------------------------------------
  float _duration = 3.0f;                 // seconds a full load takes to sell; above 0
  int32_t _groupSize = 10;                // units per step; at least 1
  ::game::Currency* _currency = nullptr;  // credited directly (late sweep, no income view)
  AdditionalSaleSettings _additional;
  vl::Ref<vl::GameObject> _moveTarget;  // the sale point flying units land on
  vl::Ref<vl::Component> _saledAction;  // optional event sender, sent when a flying unit lands
  Events _events;

  // ---- Events ---------------------------------------------------------------------------------------------
  CallbackList<const SaleBuffer&, int> GroupSold;  // the step's units, the run's coins so far
  CallbackList<> SellingStarted;
  CallbackList<> SellingEnded;

  // ---- State ----------------------------------------------------------------------------------------------
  int32_t _currencyGain = 0;               // coins of the current run so far
  std::vector<MeshParticleDummy*> _group;  // the units of the current step
  SaleBuffer _saleBuffer;                  // what the current step sold
  vl::TimerHandle _intervalProcessor;      // the repeating step timer of a run
  Timer autostopDropTimer;                 // the safety countdown
  bool _isFirstEmpty = false;              // the first run of a tutorial level has ended

  // ---- Operations -----------------------------------------------------------------------------------------
  // Starts a run (nothing while one is active): sells the first step now and the others at the interval;
  // with nothing to sell the run ends at once.
  void StartDropping();
  // Ends the run: stops the steps, announces the end (the income view credits); nothing while idle.
  void EndDropping();
  // Sells the units of `group` (flying ones, ones already sold and repeats are skipped), announces the step
  // and clears the group; an empty group ends the run. Returns the coins of the step. The second argument
  // is not used (callers pass the group's size).
  int SaleGroup(std::vector<MeshParticleDummy*>& group, int groupSize);
  // Bridge start: the loose pieces go to the load box, then everything the vehicle carries sells as one
  // group.
  void AutoCollectAllSand(PlayerShovel& shovel);
  // Sand pieces in the shovel plus filled load box cells.
  int GetResourcesCount() const;
  // Up to `groupSize` units: pieces of the shovel (turned into units) first, then load box units from the
  // top. The result is _group, valid until the next call.
  std::vector<MeshParticleDummy*>& GetResourceGroup(int groupSize);
  // The late sweep: every unit the vehicle still carries (landed in the box since the safety sale) is sold
  // and its coins credited at once.
  void InvokedSendAdditSale();

  // The vehicle entered / left the zone (the trigger calls these for colliders tagged "Player").
  void PlayerEntered();
  void PlayerExited();

  // The current run's figures, for the HUD and tests.
  float CurrentInterval() const { return interval_; }
  int CurrentSteps() const { return steps_; }
  int StepsSold() const { return stepsSold_; }  // steps of the current run that sold something
  bool IsLateSweepPending() const { return lateSweep_.IsActive(); }

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  PlayerShovel* Shovel() const;
  PlayerShovelResourcesStorage* Storage() const;
  ResourceTransporter* Transporter() const;
  PlaneTransformsGridGenerator* LoadBoxGrid() const;
  int GroupSize() const { return _groupSize < 1 ? 1 : _groupSize; }
  bool CanSell();          // a price table and a way to credit; reports what is missing
  void Credit(int coins);  // PendingIncome for the income view, or straight to _currency
  void OnStep();           // the step timer
  void SaleResource(MeshParticleDummy& unit, int price, int index);
  void TakeEverythingCarried();  // every piece and unit of the vehicle into _group
  void SafetySale();
  void CloseLooseSale();  // a sale outside a run (leaving after it, a collect-all)
  void SetTransport(bool enabled);
  static void OnFlyingUnitLanded();

  float interval_ = 0.0f;
  int steps_ = 0;
  int stepsSold_ = 0;
  int runUnits_ = 0;           // units sold by the current run
  bool closing_ = false;       // left the zone: the next step ends the run
  bool looseSale_ = false;     // coins sold outside a run, announced at the next frame
  int playerColliders_ = 0;    // "Player" colliders inside the trigger
  bool playerInside_ = false;  // between PlayerEntered and PlayerExited: transport is off
  bool running_ = false;       // this zone's run is active
  int carriedAfterRun_ = 0;    // what the vehicle still carried when the last run ended (unsellable)
  bool reportedCannotSell_ = false;
  vl::TimerHandle lateSweep_;
};

}  // namespace game
