/*
 * Moves sand from a zone's piles to the vehicle in timed portions while a "Player" collider is in
 * the trigger. The trigger hooks only set isPlayerInside; Update acts on it, starting or stopping
 * the drop and then advancing the interval, which leads to Tick when due. Starting and ticking
 * choose a pile the same way: CollectActiveStacks rebuilds the candidate list, then
 * FindStackWithSand searches it from curSandStackIndex. The rebuild must come before each search,
 * because the list holds raw pointers to piles that may since have been hidden or removed.
 */
#include "game/zones/collectable_sand_stacks_manager.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/vibration_manager.h"
#include "game/zones/zone_locker.h"

namespace game {
namespace {

// Prepends each parent's name up to the root: "Zone" under "Building" under "Level" gives
// "Level/Building/Zone".
std::string PathOf(const vl::GameObject& object) {
  std::string path = object.name();
  for (const vl::Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

// The first null entry ends the check with hasPiles_ false, so a broken list logs one error and
// StartDropResources then refuses to run, even if the other entries are good.
void CollectableSandStacksManager::Awake() {
  curActiveSandStacks.reserve(insideSandStacks.size());
  hasPiles_ = !insideSandStacks.empty();
  for (size_t i = 0; i < insideSandStacks.size(); ++i)
    if (!insideSandStacks[i]) {
      vl::LogError(PathOf(gameObject()) + ": CollectableSandStacksManager: insideSandStacks[" +
                   std::to_string(i) + "] is not a pile");
      hasPiles_ = false;
      return;
    }
  if (!hasPiles_)
    vl::LogError(
        PathOf(gameObject()) +
        ": CollectableSandStacksManager: a sand stack zone needs at least one pile in insideSandStacks");
}

void CollectableSandStacksManager::Start() { vibrationDelayTimer = Timer(vibrationDelay); }

// For a tied zone, a null anywhere between PlayerLogic and the controller counts as outside, so no
// drop starts before the vehicle is set up.
bool CollectableSandStacksManager::VehicleInTiedZone() const {
  const ZoneLocker* tied = checkZoneLocker.Get();
  if (!checkZoneLocker) return true;  // not tied to a plot
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  const PlayerController* controller = player ? player->Controller.Get() : nullptr;
  return tied && controller && controller->GetCurrentZoneLocker<ZoneLocker>() == tied;
}

void CollectableSandStacksManager::CollectActiveStacks() {
  curActiveSandStacks.clear();
  for (const vl::Ref<CollectableSandStack>& ref : insideSandStacks)
    if (CollectableSandStack* stack = ref.Get(); stack && stack->gameObject().activeInHierarchy())
      curActiveSandStacks.push_back(stack);
}

// Searches one full turn with wrap-around: with three piles and index 2 it tries 2, 0, 1. If every
// pile is empty the index stays where it was.
CollectableSandStack* CollectableSandStacksManager::FindStackWithSand() {
  const int count = static_cast<int>(curActiveSandStacks.size());
  if (count == 0) return nullptr;
  if (curSandStackIndex < 0 || curSandStackIndex >= count) curSandStackIndex = 0;
  // An empty pile hands its turn on, so a drained pile never keeps a full one waiting.
  for (int k = 0; k < count; ++k) {
    const int i = (curSandStackIndex + k) % count;
    if (curActiveSandStacks[static_cast<size_t>(i)]->GetFullParticlesCount() > 0) {
      curSandStackIndex = i;
      return curActiveSandStacks[static_cast<size_t>(i)];
    }
  }
  return nullptr;
}

void CollectableSandStacksManager::StartDropResources() {
  // Update calls this on each frame with the vehicle inside, so a running drop must not be planned
  // again; a zone that found no sand simply tries again next frame.
  if (isDropStarted || !hasPiles_ || !VehicleInTiedZone()) return;
  CollectActiveStacks();
  CollectableSandStack* stack = FindStackWithSand();
  if (!stack) return;
  const int n = stack->GetFullParticlesCount();
  const int per = particlesPerDropCount > 0 ? particlesPerDropCount : 1;
  // Rounds up so that a last, smaller portion gets its own tick: 31 units at 3 a tick give (31 +
  // 2) / 3 = 11 ticks, about 0.09 seconds apart for a dropDuration of 1. Later piles in the same
  // drop keep this period.
  const int ticks = (n + per - 1) / per;
  if (ticks <= 0 || n <= 0) return;
  curSandStack = stack;
  resourcesCount = n;
  isDropStarted = true;
  dropIntervalProcessor.Start(dropDuration / static_cast<float>(ticks));
}

// Leaves curSandStackIndex alone, so the next drop carries on the turn order. The flag must fall
// together with the interval, or StartDropResources would take the drop as still running.
void CollectableSandStacksManager::StopDropResources() {
  dropIntervalProcessor.Stop();
  isDropStarted = false;
}

void CollectableSandStacksManager::Tick() {
  if (CollectableSandStack* stack = curSandStack.Get())
    stack->SpawnParticlesToPlayer(particlesPerDropCount > 0 ? particlesPerDropCount : 1);
  const int count = static_cast<int>(curActiveSandStacks.size());
  // Passes the turn on before the search, so two full piles A and B are served A, B, A. The count
  // is from before the rebuild; FindStackWithSand resets the index if fewer piles remain.
  curSandStackIndex = count > 0 ? (curSandStackIndex + 1) % count : 0;
  CollectActiveStacks();
  // The pile just drained reports its lower stock through its building on the next frame; until then it
  // may still count as holding sand, which only costs it a tick that drops what is really left.
  CollectableSandStack* next = FindStackWithSand();
  curSandStack = next;
  if (!next) StopDropResources();
}

void CollectableSandStacksManager::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  vibrationDelayTimer.Update(dt);
  if (isPlayerInside) {
    StartDropResources();
    if (vibrationDelayTimer.IsFinish()) {
      const CollectableSandStack* first = insideSandStacks.empty() ? nullptr : insideSandStacks.front().Get();
      if (first && first->GetFullParticlesCount() > 0) VibrationManager::Vibrate(vl::HapticKind::Light);
      vibrationDelayTimer.Reload();
    }
  } else if (isDropStarted) {
    StopDropResources();
  }
  // Comes after the start and stop decisions, so leaving the zone cancels a tick due in the same
  // frame. The frame that starts a drop already counts towards its first interval.
  if (dropIntervalProcessor.Advance(dt)) Tick();
}

void CollectableSandStacksManager::OnDisable() { StopDropResources(); }

void CollectableSandStacksManager::OnTriggerEnter(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) SetIsPlayerInside(true);
}

void CollectableSandStacksManager::OnTriggerExit(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) SetIsPlayerInside(false);
}

void CollectableSandStacksManager::CheckValues(ConfigCheck& check) {
  // A drop of no duration or of no units never moves sand; negative delays mean none.
  check.Clamp("dropDuration", dropDuration, 0.01f, 60.0f);
  check.Clamp("vibrationDelay", vibrationDelay, 0.0f, 60.0f);
  // StartDropResources and Tick apply the same floor of 1 themselves, which keeps the tick count
  // from dividing by zero.
  check.Clamp("particlesPerDropCount", particlesPerDropCount, 1, 1000);
}

VL_REGISTER(CollectableSandStacksManager) {
  vl::ComponentClass<CollectableSandStacksManager>("CollectableSandStacksManager")
      .Field("insideSandStacks", &CollectableSandStacksManager::insideSandStacks)
      .Field("dropDuration", &CollectableSandStacksManager::dropDuration)
      .Field("vibrationDelay", &CollectableSandStacksManager::vibrationDelay)
      .Field("particlesPerDropCount", &CollectableSandStacksManager::particlesPerDropCount)
      .Field("checkZoneLocker", &CollectableSandStacksManager::checkZoneLocker);
}

}  // namespace game
