/*
 * Each cutting pass goes from FindNearestGenerators, which collects the live cutting colliders and
 * the sand grids near them, to DetectAndDig, which picks the cells they contain, and on to
 * CollideWithPlaneGridCell, which passes every dug cell on to progress, sand pieces, vehicle speed
 * and effects. PathReplay::Repeated separates two modes: while it is false, passes run every frame
 * and make no pieces, effect, haptic or sound; while it is true, they run by the timer with all of
 * these. The working lists are members that every pass clears and refills, so one pass must not
 * start inside another.
 */
#include "game/digging/vehicle/player_additional_collision_handler.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "game/digging/paintable_colliders_container.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resources_options.h"
#include "game/digging/target_resource_spawner.h"
#include "game/digging/vehicle/cut_sand_sound.h"
#include "game/digging/vehicle/path_replay.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_cutting_effect.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/configs.h"
#include "game/ground/vibration_manager.h"

namespace game {

// No square root is taken, so the result must be compared with a squared limit: a closest point 3
// m away gives 9.
float SquaredDistanceToCollider(const glm::vec3& point, const vl::Collider& collider) {
  const glm::vec3 d = collider.ClosestPoint(point) - point;
  return glm::dot(d, d);
}

// These are starting sizes, not limits: with more than eight cutters or nearby grids the vectors
// grow and allocate once.
PlayerAdditionalCollisionHandler::PlayerAdditionalCollisionHandler() {
  _nearestGenerators.reserve(kNearestCapacity);
  liveColliders_.reserve(8);
  cutterBounds_.reserve(8);
}

PlaneGridGeneratorsHolder* PlayerAdditionalCollisionHandler::CollisionPlanes() {
  // The holder sits on the level root, beside the level's PlayerLogic.
  return PlayerLogic::Instance ? PlayerLogic::Instance->gameObject().GetComponent<PlaneGridGeneratorsHolder>()
                               : nullptr;
}

// A collider listed twice would enter its nearby grids twice in every pass, hence the search
// before adding.
void PlayerAdditionalCollisionHandler::AddColliderToCheck(vl::Collider* collider) {
  if (!collider) return;
  for (const vl::Ref<vl::Collider>& c : collidersToCheckCells)
    if (c.Get() == collider) return;
  collidersToCheckCells.emplace_back(collider);
}

// Passing null removes the entries whose reference is empty, since their Get() equals it.
void PlayerAdditionalCollisionHandler::RemoveColliderToCheck(vl::Collider* collider) {
  std::erase_if(collidersToCheckCells,
                [collider](const vl::Ref<vl::Collider>& c) { return c.Get() == collider; });
}

void PlayerAdditionalCollisionHandler::AwakeAsync() {
  // The flag starts set: authored wiring (CuttingSoundSwitch on the cutting effect) turns the sound on.
  _soundDisabled = true;
  AsyncMono::AwakeAsync();
}

void PlayerAdditionalCollisionHandler::StartAsync() {
  // Both timers are rebuilt from the authored times at every run of this stage, so a period left
  // half run by the previous level does not carry over.
  collisionDetectDelayTimer = Timer(collisionDetectDelayTime);
  cutSandSoundStopTimer = Timer(cutSandSoundDuration);
  if (!reported_) {  // stages re-run at every level build: each problem is said once
    reported_ = true;
    const std::string who = gameObject().name() + ": PlayerAdditionalCollisionHandler: ";
    // True for an empty list and also for a list that holds nothing but empty references.
    if (std::none_of(collidersToCheckCells.begin(), collidersToCheckCells.end(),
                     [](const vl::Ref<vl::Collider>& c) { return static_cast<bool>(c); }))
      vl::LogError(who + "collidersToCheckCells: no cutting collider, no sand is dug");
    if (!playerController) vl::LogError(who + "playerController: none, digging does not slow the vehicle");
    if (!_targetResourceSpawner)
      vl::LogError(who + "_targetResourceSpawner: none, dug cells make no sand pieces");
    if (collisionDetectDelayTime <= 0.0f)
      vl::LogError(who + "collisionDetectDelayTime " + std::to_string(collisionDetectDelayTime) +
                   ": not a period, the cut runs every frame");
  }
  AsyncMono::StartAsync();
}

void PlayerAdditionalCollisionHandler::Update() {
  // Until the stages are through, the timers above all have no authored period yet, so neither
  // digging nor the sound timer runs.
  if (!GetIsReadyToUpdate()) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  collisionDetectDelayTimer.Update(dt);
  // A replay's painters run the recorded path in seconds, metres a frame: tested only every period they
  // would skip most of the ground they pass (136 of 1,239 cells came back), so a replay tests every frame.
  if (!PathReplay::Repeated) {
    DetectAndDig();
  } else if (collisionDetectDelayTimer.IsFinish()) {
    // The timer is reloaded after a pass whether or not it dug anything, so passes keep their
    // rhythm across bare ground.
    DetectAndDig();
    collisionDetectDelayTimer.Reload();
  }
  // Every audible dug cell reloads this timer, which moves the stop to cutSandSoundDuration after
  // the last one. When nothing is dug it reloads itself here, so Stop is simply repeated once per
  // period.
  cutSandSoundStopTimer.Update(dt);
  if (cutSandSoundStopTimer.IsFinish()) {
    CutSandSound::Stop();
    cutSandSoundStopTimer.Reload();
  }
}

// Works cutter by cutter, so a grid near two cutters is entered twice and the result counts
// entries, not distinct grids. liveColliders_ is filled even when the level has no planes holder
// and the result is 0.
int PlayerAdditionalCollisionHandler::FindNearestGenerators() {
  _nearestGenerators.clear();
  liveColliders_.clear();
  // The raw pointers taken here are good for this pass alone; refreshing them from the references
  // drops colliders destroyed since the last one.
  for (const vl::Ref<vl::Collider>& ref : collidersToCheckCells)
    if (vl::Collider* c = ref.Get()) liveColliders_.push_back(c);
  PlaneGridGeneratorsHolder* planes = CollisionPlanes();
  if (!planes) return 0;
  for (vl::Collider* cutter : liveColliders_) {
    const glm::vec3 from = cutter->transform().position();
    for (const vl::Ref<PlaneTransformsGridGenerator>& ref : planes->planeGridGenerators) {
      PlaneTransformsGridGenerator* grid = ref.Get();
      if (!grid) continue;
      // This happens before the distance is tested, so grids far from the vehicle are switched on
      // as well.
      if (!grid->gameObject().activeInHierarchy()) grid->gameObject().SetActive(true);
      PaintableCollidersContainer* outline = grid->PaintableColliders.Get();
      if (!outline) continue;
      // The outline collider whose object is nearest; the first one wins a tie.
      const vl::Collider* nearest = nullptr;
      // The choice compares object positions, which is cheap; the exact closest point is then
      // computed for the one winner instead of for every outline collider.
      float best = std::numeric_limits<float>::max();
      for (const vl::Ref<vl::Collider>& o : outline->Colliders) {
        const vl::Collider* c = o.Get();
        if (!c) continue;
        const glm::vec3 d = c->transform().position() - from;
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
          best = d2;
          nearest = c;
        }
      }
      // Both sides are squared: with a _searchDistance of 5, an outline 2 m away gives 4 and its
      // grid is taken, while one 2.5 m away gives 6.25 and is left out.
      if (nearest && SquaredDistanceToCollider(from, *nearest) <= _searchDistance)
        _nearestGenerators.push_back(grid);
    }
  }
  return static_cast<int>(_nearestGenerators.size());
}

int PlayerAdditionalCollisionHandler::DetectAndDig() {
  // The search has to run first because it also fills liveColliders_, from which the cutter list
  // below is built.
  if (FindNearestGenerators() == 0 || liveColliders_.empty()) return 0;
  int dug = 0;
  const std::span<vl::Collider* const> cutters(liveColliders_.data(), liveColliders_.size());
  // A point outside every cutter's world box is outside every cutter: the exact test runs only for the
  // cells inside a box (or latched already), a few dozen of a plane's hundreds.
  cutterBounds_.clear();
  // One box per cutter is enough for the whole pass, as the cutters are not moved while it runs.
  for (vl::Collider* c : liveColliders_) cutterBounds_.push_back(c->bounds());
  auto mayBeInside = [this](const InnerCell& cell) {
    // A cell already marked as touched skips the box test, so CheckCollisionForColliders still
    // gets to see it after the cutter has moved away.
    if (cell.isCollidedWithSomething) return true;
    const glm::vec3 p = cell.position();
    for (const vl::Bounds& b : cutterBounds_)
      if (b.Contains(p)) return true;
    return false;
  };
  // A grid entered twice is handled twice. Its dug cells must therefore be removed at the end of
  // each round, or the second round would dig and count them again.
  for (PlaneTransformsGridGenerator* grid : _nearestGenerators) {
    _collidedCells.Clear();
    _cellsToDelete.Clear();
    // Cells are gathered first and handled afterwards, so nothing that happens to a dug cell can
    // disturb this walk over innerCells.
    for (InnerCell* cell : grid->innerCells)
      if (cell && mayBeInside(*cell) && cell->CheckCollisionForColliders(cutters)) _collidedCells.Push(cell);
    while (!_collidedCells.empty()) {
      InnerCell* cell = _collidedCells.Pop();  // the last found first
      CollideWithPlaneGridCell(*grid, *cell);
      _cellsToDelete.Push(cell);
      ++dug;
    }
    // The whole batch leaves the grid here, after every cell in it has been handled, so
    // CollideWithPlaneGridCell can still read the cell's position.
    grid->RemoveCells(_cellsToDelete);
  }
  // This total belongs to the handler and is not reset between levels, unlike a count of the
  // level's own progress.
  dugCells_ += dug;
  return dug;
}

// A Player on this object or above it wins; the level's PlayerLogic is asked when the handler
// hangs outside the vehicle.
Player* PlayerAdditionalCollisionHandler::FindPlayer() const {
  if (Player* p = gameObject().GetComponentInParent<Player>()) return p;
  return PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
}

// The progress count and the slow-down are applied in both modes, so a replay restores the level's
// progress; the steps that can be seen, heard or felt wait for PathReplay::Repeated.
void PlayerAdditionalCollisionHandler::CollideWithPlaneGridCell(PlaneTransformsGridGenerator& grid,
                                                                InnerCell& cell) {
  const glm::vec3 at = cell.position();
  if (Player* player = FindPlayer()) ++player->RemovedCellsCount;

  PaintableResourcePlane* plane = grid.paintableResourcePlane.Get();
  // A grid without a resource plane is dug as YELLOW, so the lookups below always have a type to
  // work with.
  const ResourceType type = plane ? plane->curResourceType : ResourceType::YELLOW;
  // The sand of a replayed cell was gathered (and sold) before the relaunch: none is made again, else it
  // would lie about the standing vehicle as litter.
  if (TargetResourceSpawner* spawner = _targetResourceSpawner.Get(); spawner && PathReplay::Repeated)
    spawnedPieces_ += spawner->SpawnResource(type, at);

  PlayerController* controller = playerController.Get();
  if (controller) {
    const ResourcesOptions* table = ResourcesOptions::Instance;
    const ResourceInfo* row = table ? table->GetResourceInfoByType(type) : nullptr;
    if (!row && table) table->ReportMissingRow(type, grid.gameObject().name().c_str());
    ResourceInfo info;
    info.resType = type;
    info.digSlowdownValue = 0.0f;  // sand without a row never slows the vehicle
    // This call starts the slow-down window even for sand without a row; the zero value set above
    // is what keeps the speed unchanged then.
    controller->SetLastCollectedResourceInfo(row ? *row : info, at);
    if (PlayerShovel* shovel = controller->playerShovel.Get())
      shovel->ReloadAutosendMeshParticlesWhenNoSliceTimer();
  }

  if (!PathReplay::Repeated) return;  // a replay re-digs silently
  OnResourceSpawned(at, grid.targetPlaneMaterial.color);
  PlaySliceHaptic();
  if (_soundDisabled) {
    CutSandSound::Stop();
  } else {
    CutSandSound::Play();
    cutSandSoundStopTimer.Reload();
  }
}

// Runs once per dug cell, so after a pass with several cells the effect shows the last one
// handled. The ratio is the share of full speed, for example 3 of 4 m/s gives 0.75, and it is 1
// when there is no controller or its movementSpeed is 0.
void PlayerAdditionalCollisionHandler::OnResourceSpawned(const glm::vec3& cellPosition,
                                                         const glm::vec4& color) {
  const PlayerController* controller = playerController.Get();
  const float ratio = controller && controller->movementSpeed > 0.0f
                          ? controller->currentMovementSpeed / controller->movementSpeed
                          : 1.0f;
  PlayerCuttingEffect* first = _effects.empty() ? nullptr : _effects.front().Get();
  // The first effect stands for the whole list: if it is missing or inactive, none is stopped or
  // started.
  if (!first || !first->gameObject().activeInHierarchy()) return;
  PlayerCuttingEffect* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const vl::Ref<PlayerCuttingEffect>& ref : _effects) {
    PlayerCuttingEffect* e = ref.Get();
    if (!e) continue;
    // Every effect is stopped, including the one about to be chosen, so Apply has to wait until
    // the loop is over.
    e->StopAll();
    const glm::vec3 d = e->transform().position() - cellPosition;
    const float d2 = glm::dot(d, d);
    if (d2 < best) {
      best = d2;
      nearest = e;
    }
  }
  if (nearest) nearest->Apply(ratio, color);
}

void PlayerAdditionalCollisionHandler::PlaySliceHaptic() {
  if (!VibrationManager::IsActive()) return;  // off: the configuration need not even be read
  VibrationManager::Vibrate(ConfigHandler::Game().Vibration.SandSlice);
}

// Changes the handler's flag and nothing else: a sound already playing ends with the next dug cell
// or when the stop timer runs out.
void CuttingSoundSwitch::Send() {
  if (PlayerAdditionalCollisionHandler* h = handler.Get()) {
    if (enable)
      h->EnableSounds();
    else
      h->DisableSounds();
  }
}

// Lists the authored members; the timers, cell stacks and counters are run-time state and stay
// out.
VL_REGISTER(PlayerAdditionalCollisionHandler) {
  vl::ComponentClass<PlayerAdditionalCollisionHandler>("PlayerAdditionalCollisionHandler")
      .Base<AsyncMono>()
      .Field("playerController", &PlayerAdditionalCollisionHandler::playerController)
      .Field("_targetResourceSpawner", &PlayerAdditionalCollisionHandler::_targetResourceSpawner)
      .Field("_searchDistance", &PlayerAdditionalCollisionHandler::_searchDistance)
      .Field("collidersToCheckCells", &PlayerAdditionalCollisionHandler::collidersToCheckCells)
      .Field("_effects", &PlayerAdditionalCollisionHandler::_effects)
      .Field("_soundInterval", &PlayerAdditionalCollisionHandler::_soundInterval)
      .Field("collisionDetectDelayTime", &PlayerAdditionalCollisionHandler::collisionDetectDelayTime)
      .Field("cutSandSoundDuration", &PlayerAdditionalCollisionHandler::cutSandSoundDuration);
  vl::ComponentClass<CuttingSoundSwitch>("CuttingSoundSwitch")
      .Field("handler", &CuttingSoundSwitch::handler)
      .Field("enable", &CuttingSoundSwitch::enable);
}

}  // namespace game
