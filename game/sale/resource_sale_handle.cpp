/*
 * Turns what the vehicle carries into coins, in timed steps, while it stands in a trigger zone.
 * The trigger callbacks count the vehicle's colliders and start a run. StartDropping works out the
 * cadence, and each step gathers a group, sells it through SaleGroup and announces the running
 * total. A run ends through EndDropping, whether it ran empty, the vehicle left, the countdown in
 * Update expired or the zone was disabled. _group is the shared scratch list that the gathering
 * methods refill, so its contents must be used before the next gathering call. Sales made outside
 * a run are marked as loose and get their end announcement from Update or OnDisable.
 */
#include "game/sale/resource_sale_handle.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/currency.h"
#include "game/ground/configs.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/meta/level_handler.h"
#include "game/sale/income_view.h"
#include "game/sale/pending_income.h"
#include "game/sale/sale_stats.h"
#include "game/services/rate_game_manager.h"
#include "game/services/variable_tracker.h"

namespace game {

ResourceSaleHandle* ResourceSaleHandle::Instance = nullptr;
bool ResourceSaleHandle::IsDroppingStarted = false;

// ============================================== The rules of a run =========================================

int SaleSteps(int count, int groupSize) {
  if (count <= 0) return 0;
  const int size = groupSize < 1 ? 1 : groupSize;
  // Rounds up, so a last partial group gets its own step: 25 units at 10 per step give (25 + 9) /
  // 10 = 3.
  return (count + size - 1) / size;
}

float SaleInterval(float duration, int steps, int count, int maxCapacity, bool useCapacityFactor) {
  if (steps <= 0 || count <= 0) return 0.0f;
  // With 3 seconds, 50 units in 5 steps and a capacity of 100, this is 0.6, and the capacity
  // factor then halves it to 0.3 seconds.
  float interval = duration / static_cast<float>(steps);
  // Without a positive capacity there is no "full" to measure a part load by: the nominal cadence holds.
  if (useCapacityFactor && maxCapacity > 0)
    interval *= static_cast<float>(count) / static_cast<float>(maxCapacity);
  // An infinite or NaN result becomes 0, which StartDropping treats as nothing to run and so never
  // passes to the timer.
  return std::isfinite(interval) ? interval : 0.0f;
}

bool SaleUnitFlies(int index, int flightRarity) {
  // Zero has its own case because the modulo below would divide by it.
  if (flightRarity == 0) return index == 0;
  // Index 0 flies at any rarity. With a rarity of 3, a step of 10 units sends 0, 3, 6 and 9. A
  // negative rarity gives the same pattern, since only a zero remainder counts.
  return index % flightRarity == 0;
}

// ============================================== The vehicle ================================================

PlayerShovel* ResourceSaleHandle::Shovel() const {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  return player ? player->Shovel.Get() : nullptr;
}

PlayerShovelResourcesStorage* ResourceSaleHandle::Storage() const {
  const PlayerShovel* shovel = Shovel();
  return shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
}

// The shovel's own transporter wins; the one on its storage is the fallback. A null result is
// normal for callers, which then detach units from their grid cells directly.
ResourceTransporter* ResourceSaleHandle::Transporter() const {
  const PlayerShovel* shovel = Shovel();
  if (!shovel) return nullptr;
  if (ResourceTransporter* transporter = shovel->Transporter.Get()) return transporter;
  const PlayerShovelResourcesStorage* storage = shovel->playerShovelResourcesStorage.Get();
  return storage ? storage->transporter.Get() : nullptr;
}

PlaneTransformsGridGenerator* ResourceSaleHandle::LoadBoxGrid() const {
  const PlayerShovelResourcesStorage* storage = Storage();
  return storage ? storage->connectedGridGenerator.Get() : nullptr;
}

void ResourceSaleHandle::SetTransport(bool enabled) {
  if (ResourceTransporter* transporter = Transporter())
    transporter->SetIsMeshParticlesTransportEnabled(enabled);
}

int ResourceSaleHandle::GetResourcesCount() const {
  const PlayerShovel* shovel = Shovel();
  return shovel ? shovel->ResourcesInsideCount() + shovel->ResourcesInCellsCount() : 0;
}

// Returns the member _group itself, so when SaleGroup clears its argument it clears this list too.
std::vector<MeshParticleDummy*>& ResourceSaleHandle::GetResourceGroup(int groupSize) {
  _group.clear();
  PlayerShovel* shovel = Shovel();
  if (!shovel || groupSize <= 0) return _group;
  const std::vector<MeshParticleDummy*>& pieces = shovel->GetResourcesFromShovel(groupSize);
  // The pieces are copied so that the group can be extended and cleared without touching the list
  // the shovel handed out.
  _group.insert(_group.end(), pieces.begin(), pieces.end());
  // Only the shortfall comes from the load box: a group of 10 with 4 pieces in the shovel asks the
  // grid for 6 cells. Cells that yield no unit make the group smaller.
  const int missing = groupSize - static_cast<int>(_group.size());
  if (missing <= 0) return _group;
  if (PlaneTransformsGridGenerator* grid = LoadBoxGrid())
    for (InnerCell* cell : grid->GetCellsFromTopInCount(missing, false))
      if (MeshParticleDummy* unit = cell->GetInnerObject()) _group.push_back(unit);
  return _group;
}

void ResourceSaleHandle::TakeEverythingCarried() {
  _group.clear();
  PlayerShovel* shovel = Shovel();
  if (!shovel) return;
  const std::vector<MeshParticleDummy*>& pieces =
      shovel->GetResourcesFromShovel(shovel->ResourcesInsideCount());
  _group.insert(_group.end(), pieces.begin(), pieces.end());
  if (PlaneTransformsGridGenerator* grid = LoadBoxGrid()) {
    const std::vector<MeshParticleDummy*>& units = grid->GetAllInnerResources();  // bottom first
    // The list is walked backwards to put the top units first, the same order GetResourceGroup
    // uses. Position in the group also decides which units fly.
    _group.insert(_group.end(), units.rbegin(), units.rend());
  }
}

// ============================================== Selling ====================================================

bool ResourceSaleHandle::CanSell() {
  if (ResourcesOptions::Instance) return true;
  // Logged once per component, because a vehicle standing in the zone can bring this check up
  // again and again.
  if (!reportedCannotSell_)
    vl::LogError(gameObject().name() + ": ResourceSaleHandle finds no ResourcesOptions: nothing is sold");
  reportedCannotSell_ = true;
  return false;
}

void ResourceSaleHandle::Credit(int coins) {
  if (coins <= 0) return;
  if (IncomeView::Creditor()) {
    PendingIncome::Add(coins);  // the income view takes it at the end of the run
  } else if (_currency) {
    _currency->Add(coins);
  } else {
    PendingIncome::Add(coins);
    vl::LogError(
        fmt::format("{}: ResourceSaleHandle has no _currency and no IncomeView credits the income: "
                    "{} coins wait in the pending income",
                    gameObject().name(), coins));
  }
}

void ResourceSaleHandle::StartDropping() {
  if (running_) return;
  // Set before the checks below, because EndDropping does nothing unless a run is active. This way
  // a start with nothing to sell still goes through the full ending.
  running_ = true;
  IsDroppingStarted = true;
  runUnits_ = 0;
  stepsSold_ = 0;
  closing_ = false;
  if (!CanSell()) {
    EndDropping();
    return;
  }
  const int count = GetResourcesCount();
  const PlayerShovelResourcesStorage* storage = Storage();
  steps_ = SaleSteps(count, GroupSize());
  interval_ = SaleInterval(_duration, steps_, count, storage ? storage->MaxCapacity() : 0,
                           _additional.UseCapacityFactor);
  if (steps_ == 0 || interval_ <= 0.0f) {
    EndDropping();
    return;
  }
  // The countdown is the planned selling time plus one whole _duration of slack: 5 steps of 0.3
  // seconds with a _duration of 3 give 4.5 seconds.
  const float safety = interval_ * static_cast<float>(steps_) + _duration;
  // Update reloads the countdown on every idle frame, so it needs a reload here only when its
  // length changes.
  if (autostopDropTimer.initTime != safety) {
    autostopDropTimer.initTime = safety;
    autostopDropTimer.Reload();
  }
  SellingStarted.Invoke();
  EventManager::Invoke(_events.sellingStartedEventName);
  SaleGroup(GetResourceGroup(GroupSize()), GroupSize());
  if (!running_) return;  // the first step found nothing it could sell
  _intervalProcessor.Dispose();
  _intervalProcessor = vl::TimerService::Of(scene()).Repeat(*this, interval_, -1, [this] { OnStep(); });
  VibrationManager::Vibrate(ConfigHandler::Game().Vibration.Sell);
}

// The run ends on the step that finds nothing left, one interval after the last sale. For 25 units
// at 10 per step, sales come at 0, 1 and 2 intervals and the end at 3.
void ResourceSaleHandle::OnStep() {
  if (!running_) return;
  if (closing_) {
    EndDropping();
    return;
  }
  SaleGroup(GetResourceGroup(GroupSize()), GroupSize());
}

// May be called with or without a run. Without one, the coins count as a loose sale, and an empty
// group has no effect because EndDropping ignores an idle zone.
void ResourceSaleHandle::AutoCollectAllSand(PlayerShovel& shovel) {
  std::vector<MeshParticleDummy*> group = shovel.CollectAllSand();
  SaleGroup(group, static_cast<int>(group.size()));
}

int ResourceSaleHandle::SaleGroup(std::vector<MeshParticleDummy*>& group, int /*groupSize*/) {
  if (group.empty()) {
    EndDropping();
    return 0;
  }
  if (!CanSell()) {
    group.clear();
    EndDropping();
    return 0;
  }
  _saleBuffer.clear();
  int coins = 0;
  const ResourcesOptions& table = *ResourcesOptions::Instance;
  // The index counts skipped units too, so a skip does not shift the flight pattern: at a rarity
  // of 3, if unit 0 is skipped the next one to fly is still unit 3.
  for (size_t i = 0; i < group.size(); ++i) {
    MeshParticleDummy* unit = group[i];
    // A unit in flight is on its way somewhere (or already sold); one back in the pool was sold earlier in
    // this very group.
    if (!unit || unit->IsFlying() || !unit->gameObject().activeInHierarchy()) continue;
    const ResourceInfo* row = table.GetResourceInfoByType(unit->Type());
    // A type without a row is reported but still sold at price 0, so it leaves the vehicle and
    // cannot hold up the run.
    if (!row) table.ReportMissingRow(unit->Type(), gameObject().name().c_str());
    const int price = row ? row->coinsCount : 0;
    _saleBuffer.push_back(SaleData{unit->Type(), static_cast<float>(price)});
    SaleResource(*unit, price, static_cast<int>(i));
    coins += price;
  }
  group.clear();
  // A group whose units were all skipped does not end the run. Later steps try again, and the
  // safety countdown limits how long that can go on.
  if (_saleBuffer.empty()) return 0;
  // Credited before the announcements, so listeners run when the step's coins are already
  // recorded.
  Credit(coins);
  if (running_)
    ++stepsSold_;
  else
    looseSale_ = true;
  // Listeners get the total so far, not this step's coins: steps worth 40 and 30 are announced as
  // 40 and then 70.
  GroupSold.Invoke(_saleBuffer, _currencyGain);
  EventManager::Invoke<int>(_events.groupSoldEventName, _currencyGain);
  return coins;
}

void ResourceSaleHandle::SaleResource(MeshParticleDummy& unit, int price, int index) {
  VariableTracker::AddValue(kSoldVariable, 1);
  _currencyGain += price;
  ++runUnits_;
  RecordSoldUnit(price);
  // The unit must leave the vehicle's storage before it flies or goes back to the pool, or its
  // cell would still count it as carried.
  if (ResourceTransporter* transporter = Transporter())
    transporter->RemoveResourceFromStorage(unit);
  else
    unit.DisconnectCurrentPlaneGridCell();
  vl::GameObject* target = _moveTarget.Get();
  if (target && SaleUnitFlies(index, _additional.FlightRarity)) {
    // The callback captures nothing and calls a static method, so a unit may land after this zone
    // has been destroyed.
    unit.ThrowToSalePosition(target->transform(), {}, [] { OnFlyingUnitLanded(); });
    return;
  }
  // Without a pool the unit is only deactivated, which is enough for the active check in SaleGroup
  // to skip it if it turns up again.
  if (MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance)
    pool->Return(unit);
  else
    unit.gameObject().SetActive(false);
}

void ResourceSaleHandle::OnFlyingUnitLanded() {
  SoundPlayer::PlaySoundFx(kSoldSound);
  if (const ResourceSaleHandle* zone = Instance)
    if (IEventSender* action = AsEventSender(zone->_saledAction.Get())) action->Send();
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  PlayerInfoStats* stats = player ? player->InfoStats.Get() : nullptr;
  if (!stats) return;
  // Goes up by one per landing, so units that vanish at the sale add nothing here.
  ++stats->sendedMeshParticlesCount;
  if (stats->sendedMeshParticlesCount >= kRatingSoldUnits)
    if (RateGameManager* rating = RateGameManager::Instance) rating->ShowRateGooglePlayWindow();
}

void ResourceSaleHandle::EndDropping() {
  if (!running_) return;
  // Cleared before anything is announced, so a listener that calls EndDropping again finds the
  // zone idle and returns at once.
  running_ = false;
  IsDroppingStarted = false;
  _intervalProcessor.Dispose();
  _saleBuffer.clear();
  _group.clear();
  _currencyGain = 0;
  closing_ = false;
  // If a run began before a loose sale was closed, its coins are part of this run's total, and
  // this one end serves for both.
  looseSale_ = false;
  VibrationManager::CancelAll();
  const bool sold = runUnits_ > 0;
  runUnits_ = 0;
  // The baseline for Update: if 2 units could not be sold, a new run needs at least 3 carried.
  // Without it, the leftovers would restart a run every frame.
  carriedAfterRun_ = GetResourcesCount();
  if (sold) RecordSalesRun();
  SellingEnded.Invoke();
  EventManager::Invoke(_events.sellingEndedEventName);
  EventManager::Invoke(kEndSaleEvent);
  // Coins a zone without a crediting view left pending (this run, or an earlier start) go in now.
  if (!IncomeView::Creditor() && _currency) PendingIncome::CreditTo(*_currency);
  if (!_isFirstEmpty) {
    const LevelHandler* level = gameObject().GetComponentInParent<LevelHandler>();
    if (level && level->isTutorial) _isFirstEmpty = true;
  }
}

// Waiting for the next idle Update lets several loose sales in one frame share a single end
// announcement. The total is reset here because EndDropping does not run for them.
void ResourceSaleHandle::CloseLooseSale() {
  if (!looseSale_) return;
  looseSale_ = false;
  _currencyGain = 0;
  SellingEnded.Invoke();
  EventManager::Invoke(_events.sellingEndedEventName);
  if (!IncomeView::Creditor() && _currency) PendingIncome::CreditTo(*_currency);
}

void ResourceSaleHandle::SafetySale() {
  TakeEverythingCarried();
  // If nothing is carried, this already ends the run and the EndDropping below does nothing.
  SaleGroup(_group, static_cast<int>(_group.size()));
  // Units still landing in the load box were skipped: the sweep sells them once they are seated.
  lateSweep_.Dispose();
  lateSweep_ =
      vl::TimerService::Of(scene()).Delay(*this, kLateSweepDelay, [this] { InvokedSendAdditSale(); });
  EndDropping();
}

// Reads the load box only and works without a run: no unit flies, and the run total and unit count
// stay as they are. It does not check that the vehicle is still in the zone.
void ResourceSaleHandle::InvokedSendAdditSale() {
  PlaneTransformsGridGenerator* grid = LoadBoxGrid();
  if (!grid || !CanSell()) return;
  _group.clear();
  const std::vector<MeshParticleDummy*>& units = grid->GetAllInnerResources();
  // Copied first, because the loop empties the grid's cells while it walks the units.
  _group.insert(_group.end(), units.begin(), units.end());
  const ResourcesOptions& table = *ResourcesOptions::Instance;
  ResourceTransporter* transporter = Transporter();
  MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance;
  int sum = 0;
  for (MeshParticleDummy* unit : _group) {
    if (!unit || unit->IsFlying() || !unit->gameObject().activeInHierarchy()) continue;
    const ResourceInfo* row = table.GetResourceInfoByType(unit->Type());
    if (!row) table.ReportMissingRow(unit->Type(), gameObject().name().c_str());
    const int price = row ? row->coinsCount : 0;
    if (transporter)
      transporter->RemoveResourceFromStorage(*unit);
    else
      unit->DisconnectCurrentPlaneGridCell();
    if (pool)
      pool->Return(*unit);
    else
      unit->gameObject().SetActive(false);
    VariableTracker::AddValue(kSoldVariable, 1);
    RecordSoldUnit(price);
    sum += price;
  }
  _group.clear();
  if (sum <= 0) return;
  // No end of run follows a sweep to make the income view collect, so the coins go straight to the
  // currency, or the view is told to collect right away.
  if (_currency) {
    _currency->Add(sum);
  } else if (IncomeView* view = IncomeView::Creditor()) {
    PendingIncome::Add(sum);
    view->GetGain();
  } else {
    Credit(sum);
  }
}

// ============================================== The vehicle in the zone ====================================

void ResourceSaleHandle::PlayerEntered() {
  playerInside_ = true;
  // Loading stops before the run counts the units, so none move from shovel to box while the steps
  // are being planned.
  SetTransport(false);
  // Announced before the run starts, so that an empty vehicle still gives the start before the end.
  EventManager::Invoke(kStartSaleEvent);
  StartDropping();
}

void ResourceSaleHandle::PlayerExited() {
  playerInside_ = false;
  SetTransport(true);
  TakeEverythingCarried();
  // Inside a run this is one more step; after a run has ended it becomes a loose sale. With
  // nothing carried it ends the run here, which is why running_ is checked again afterwards.
  SaleGroup(_group, static_cast<int>(_group.size()));
  // Whatever the vehicle picks up from now on is not sold from afar: the next step ends the run.
  if (running_) closing_ = true;
}

void ResourceSaleHandle::OnTriggerEnter(vl::Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  // Only the first collider in and the last one out matter: a vehicle with two colliders causes
  // one PlayerEntered and one PlayerExited.
  if (playerColliders_++ == 0) PlayerEntered();
}

void ResourceSaleHandle::OnTriggerExit(vl::Collider& other) {
  // The zero check drops exits that arrive after OnDisable has reset the count, which would
  // otherwise turn negative.
  if (!other.gameObject().CompareTag(kPlayerTag) || playerColliders_ == 0) return;
  if (--playerColliders_ == 0) PlayerExited();
}

// ============================================== Lifecycle ==================================================

void ResourceSaleHandle::Awake() {
  // The newest zone takes over Instance. An older one already marked for destruction is not
  // reported, so replacing a zone stays quiet.
  if (Instance && Instance != this && !Instance->gameObject().isDestroyRequested())
    vl::LogError(gameObject().name() + ": a second ResourceSaleHandle; '" + Instance->gameObject().name() +
                 "' is the level's sale zone");
  Instance = this;
  const std::string& name = gameObject().name();
  // The negated comparison also catches NaN, which is not above 0; the second test catches
  // infinity.
  if (!(_duration > 0.0f) || !std::isfinite(_duration)) {
    vl::LogError(fmt::format("{}: ResourceSaleHandle _duration must be above 0 seconds, found {}; using 3",
                             name, _duration));
    _duration = 3.0f;
  }
  // Only reported, not corrected: GroupSize() raises the value to 1 each time it is read.
  if (_groupSize < 1)
    vl::LogError(fmt::format("{}: ResourceSaleHandle _groupSize must be at least 1, found {}; using 1", name,
                             _groupSize));
  if (!_moveTarget) {
    vl::LogError(name +
                 ": ResourceSaleHandle has no _moveTarget (the sale point): sold units vanish at once");
  }
  if (!_currency)
    vl::LogError(name +
                 ": ResourceSaleHandle has no _currency: its income is credited only through an IncomeView");
  // With a _duration of 3 this gives 4.25 seconds, until StartDropping sets a length that fits the
  // actual load.
  autostopDropTimer = Timer(_duration + kSafetyMargin);
  _group.reserve(kGroupCapacity);
  _saleBuffer.reserve(kGroupCapacity);
}

void ResourceSaleHandle::Update() {
  if (!running_) {
    autostopDropTimer.Reload();
    CloseLooseSale();
    // Sells what was loaded while the vehicle stayed inside, as no new trigger entry would start a
    // run for it.
    if (playerInside_ && GetResourcesCount() > carriedAfterRun_) StartDropping();
    return;
  }
  if (PlayerShovel* shovel = Shovel()) shovel->ReloadAutosendTimers();
  autostopDropTimer.Update(static_cast<float>(engine().time().deltaTime));
  if (autostopDropTimer.IsFinish()) SafetySale();
}

void ResourceSaleHandle::OnDisable() {
  // Whatever was sold is already pending or credited; announcing the end lets the income view credit it
  // now. Units still in the vehicle stay there.
  EndDropping();
  // Has an effect only if no run was active, since EndDropping clears the loose mark, so the end
  // is announced once.
  CloseLooseSale();
  if (playerInside_) SetTransport(true);  // the vehicle is not left unable to load
  playerInside_ = false;
  playerColliders_ = 0;
}

void ResourceSaleHandle::OnDestroy() {
  _intervalProcessor.Dispose();
  lateSweep_.Dispose();
  // A zone that took over Instance in the meantime must keep it.
  if (Instance == this) Instance = nullptr;
}

void ResourceSaleHandle::CheckValues(ConfigCheck& check) {
  // A sale of no time or of no units per step never ends; past ten minutes no player waits for it.
  check.Clamp("_duration", _duration, 0.05f, 600.0f);
  check.Clamp("_groupSize", _groupSize, 1, 100000);
}

VL_REGISTER(ResourceSaleHandle) {
  vl::Record<SaleData>("SaleData").Field("Type", &SaleData::Type).Field("Price", &SaleData::Price);
  vl::Record<AdditionalSaleSettings>("AdditionalSaleSettings")
      .Field("UseCapacityFactor", &AdditionalSaleSettings::UseCapacityFactor)
      .Field("FlightRarity", &AdditionalSaleSettings::FlightRarity);
  vl::Record<ResourceSaleHandle::Events>("ResourceSaleHandle.Events")
      .Field("groupSoldEventName", &ResourceSaleHandle::Events::groupSoldEventName)
      .Field("sellingStartedEventName", &ResourceSaleHandle::Events::sellingStartedEventName)
      .Field("sellingEndedEventName", &ResourceSaleHandle::Events::sellingEndedEventName);
  // Only the authored members are registered. The run's state and the callback lists are left out
  // and start from their initialisers.
  vl::ComponentClass<ResourceSaleHandle>("ResourceSaleHandle")
      .Field("_duration", &ResourceSaleHandle::_duration)
      .Field("_groupSize", &ResourceSaleHandle::_groupSize)
      .Field("_currency", &ResourceSaleHandle::_currency)
      .Field("_additional", &ResourceSaleHandle::_additional)
      .Field("_moveTarget", &ResourceSaleHandle::_moveTarget)
      .Field("_saledAction", &ResourceSaleHandle::_saledAction)
      .Field("_events", &ResourceSaleHandle::_events);
}

}  // namespace game
