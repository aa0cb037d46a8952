/*
 * Turns the remaining sand into a list of waypoints and steers the vehicle along it by writing
 * joystick axes. Update runs the loop: a full load stops it, a nearby attraction takes over the
 * frame, and otherwise it heads for the current waypoint. When the list runs out, the same plane
 * is planned again from the cells still left, or NearestPlane picks another. Planning and driving
 * share plane_, waypoints_ and next_, and the two progress values must restart whenever the
 * waypoint changes.
 */
#include "game/digging/vehicle/dig_autoplay.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/headway_steering.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

namespace {
constexpr int kMaxPlansPerPlane = 3;  // mowing passes before a plane is left as it is

// Starts inverted so that the first cell sets both ends of each axis. With no cells the limits
// stay meaningless, so check cells before using them.
struct CellBox {
  float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max(), maxZ = -std::numeric_limits<float>::max();
  int cells = 0;
};

CellBox BoxOf(const PlaneTransformsGridGenerator& grid) {
  CellBox box;
  for (const InnerCell* cell : grid.innerCells) {
    if (!cell || !cell->cellObj) continue;
    const glm::vec3 p = cell->position();
    box.minX = std::min(box.minX, p.x);
    box.maxX = std::max(box.maxX, p.x);
    box.minZ = std::min(box.minZ, p.z);
    box.maxZ = std::max(box.maxZ, p.z);
    ++box.cells;
  }
  return box;
}

// Per axis at most one difference is positive, and inside the box both are 0. A point 3 m past the
// X edge and 4 m past the Z edge is 5 m away.
float DistanceToBox(const CellBox& box, const glm::vec3& p) {
  const float dx = std::max({box.minX - p.x, 0.0f, p.x - box.maxX});
  const float dz = std::max({box.minZ - p.z, 0.0f, p.z - box.maxZ});
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// World Z becomes the stick's second axis and height is ignored: from (0, 0, 0) to (3, 5, 4) gives
// (0.6, 0.8). Nearly coincident points give zero instead of dividing by almost nothing.
glm::vec2 DigAutoplay::SteerAxes(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec2 d(to.x - from.x, to.z - from.z);
  const float length = glm::length(d);
  return length < 1e-4f ? glm::vec2(0.0f) : d / length;
}

// At Awake, with the level: the digger may first be switched on in play (after a zone errand).
void DigAutoplay::Awake() {
  // Room for 32 lanes of two waypoints; clearing the list for a new plan keeps this memory.
  waypoints_.reserve(64);
  givenUp_.reserve(8);
}

void DigAutoplay::OnDestroy() {
  // Only while the engine still holds that Input: a released service may already be gone.
  if (attachedTo_ && engine().Get<vl::Input>() == attachedTo_ && attachedTo_->Script() == &ownScript_)
    attachedTo_->DetachScript();
  attachedTo_ = nullptr;
}

// Someone else's script is used but not recorded in attachedTo_, so OnDestroy detaches only our
// own. Until ours is attached, the lookup repeats on each call and finds a script that appears
// later.
vl::ScriptedInput* DigAutoplay::Script() {
  if (attachedTo_) return &ownScript_;
  vl::Input* input = engine().Get<vl::Input>();
  if (!input) return nullptr;
  if (vl::ScriptedInput* running = input->Script()) return running;
  if (!attachWhenNoScript) return nullptr;
  input->AttachScript(&ownScript_);
  attachedTo_ = input;
  return &ownScript_;
}

PlayerController* DigAutoplay::Vehicle() const {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

// A missing link anywhere in the chain counts as not full.
bool DigAutoplay::LoadIsFull() const {
  const PlayerController* c = Vehicle();
  const PlayerShovel* shovel = c ? c->playerShovel.Get() : nullptr;
  const PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  return storage && storage->GetIsFull();
}

void DigAutoplay::Steer(glm::vec2 axes) {
  axes_ = axes;
  if (vl::ScriptedInput* s = Script()) s->SetAxes(axes);
}

// Measures to the edge of the remaining cells, so a plane the vehicle stands on has distance 0.
// Equal distances keep the earlier plane in the list.
PlaneTransformsGridGenerator* DigAutoplay::NearestPlane(const glm::vec3& from) const {
  const PlaneGridGeneratorsHolder* planes = PlayerAdditionalCollisionHandler::CollisionPlanes();
  if (!planes) return nullptr;
  PlaneTransformsGridGenerator* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const vl::Ref<PlaneTransformsGridGenerator>& ref : planes->planeGridGenerators) {
    PlaneTransformsGridGenerator* grid = ref.Get();
    if (!grid || !grid->isGenerated || !grid->gameObject().activeInHierarchy()) continue;
    if (std::find(givenUp_.begin(), givenUp_.end(), grid) != givenUp_.end()) continue;
    const CellBox box = BoxOf(*grid);
    if (box.cells == 0 || box.cells <= leaveShare * static_cast<float>(grid->initCellsCount)) continue;
    const float d = DistanceToBox(box, from);
    if (d < bestDistance) {
      bestDistance = d;
      best = grid;
    }
  }
  return best;
}

// Lanes along X over the cells still there, from the corner nearest the vehicle; every other plan on the
// same plane shifts the lanes by half a lane so strips left between passes are met head on.
bool DigAutoplay::PlanLanes(const glm::vec3& from) {
  waypoints_.clear();
  next_ = 0;
  if (!plane_) return false;
  const CellBox box = BoxOf(*plane_);
  if (box.cells == 0) return false;
  // The first lane runs half a lane inside the outermost cells, so the whole cut lies on the sand.
  const float shift = (lanePlans_ % 2 == 1) ? laneWidth : laneWidth * 0.5f;
  const float step = std::max(laneWidth, 0.1f);
  const bool fromLow = std::abs(from.z - box.minZ) <= std::abs(from.z - box.maxZ);
  const float west = box.minX - rimOvershoot, east = box.maxX + rimOvershoot;
  bool eastward = std::abs(from.x - west) <= std::abs(from.x - east);
  // With 1.6 m lanes over 8 m of sand, the first plan has shift 0.8 and ceil(4.5) + 1 = 6 lanes,
  // at 0.8 to 8.8 m. A single row of cells on a shifted plan gives ceil(-1) + 1 = 0, hence the
  // minimum of one.
  const int lanes = std::max(1, static_cast<int>(std::ceil((box.maxZ - box.minZ - shift) / step)) + 1);
  for (int k = 0; k < lanes; ++k) {
    const float offset = shift + static_cast<float>(k) * step;
    const float z = fromLow ? box.minZ + offset : box.maxZ - offset;
    // The height is only a filler, since steering and arrival look at X and Z alone.
    waypoints_.emplace_back(eastward ? west : east, from.y, z);
    waypoints_.emplace_back(eastward ? east : west, from.y, z);
    eastward = !eastward;
  }
  ++lanePlans_;
  bestDistance_ = std::numeric_limits<float>::max();
  sinceProgress_ = 0.0f;
  return true;
}

namespace {
// Holds raw pointers that are valid only between OnEnable and OnDisable.
std::vector<const AutoplayAttraction*>& Attractions() {
  static std::vector<const AutoplayAttraction*> live;  // a handful at most: pickups of the level
  return live;
}
}  // namespace

void AutoplayAttraction::OnEnable() { Attractions().push_back(this); }
void AutoplayAttraction::OnDisable() { std::erase(Attractions(), this); }

// Each attraction is tested against its own range first, so one 12 m away with range 10 loses to
// one 40 m away with range 45.
const AutoplayAttraction* AutoplayAttraction::Nearest(const glm::vec3& from) {
  const AutoplayAttraction* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const AutoplayAttraction* a : Attractions()) {
    const float d = HorizontalDistance(from, a->transform().position());
    if (d <= a->range && d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

bool DigAutoplay::DriveToAttraction(const glm::vec3& position) {
  const AutoplayAttraction* near = AutoplayAttraction::Nearest(position);
  if (near && near == ignoredAttraction_) near = nullptr;
  const float distance = near ? HorizontalDistance(position, near->transform().position()) : 0.0f;
  // A change of attraction restarts the stuck clock; this has to run before attraction_ is
  // overwritten below.
  if (near != attraction_ && near) {
    ++attractions_;
    attractionStuck_ = 0.0f;
    attractionClosest_ = distance;
  }
  attraction_ = near;
  if (!near) return false;
  if (distance < attractionClosest_ - 0.1f) {
    attractionClosest_ = distance;
    attractionStuck_ = 0.0f;
  } else {
    attractionStuck_ += static_cast<float>(engine().time().deltaTime);
  }
  if (attractionStuck_ > stuckSeconds) {
    // Remembered for comparison only and not dereferenced, so the pointer may outlive the object.
    // Returning false lets the lanes continue in this same frame.
    ignoredAttraction_ = near;
    attraction_ = nullptr;
    return false;
  }
  Steer(SteerAxes(position, near->transform().position()));
  return true;
}

void DigAutoplay::Update() {
  if (!Script()) return;
  PlayerController* vehicle = Vehicle();
  // Before Play the vehicle stands: no lane is begun (nor given up for want of headway).
  if (!vehicle || !vehicle->GetIsReadyToUpdate() || vehicle->GetIsWaitingForStart()) return;
  if (stopWhenFull && LoadIsFull()) {
    // The axes are zeroed once, on entering Done, and left alone while the load stays full.
    if (phase_ != Phase::Done) Steer(glm::vec2(0.0f));
    phase_ = Phase::Done;
    return;
  }
  if (phase_ == Phase::Done && stopWhenFull) phase_ = Phase::Driving;  // the load was emptied: dig on
  const glm::vec3 position = vehicle->transform().position();
  if (DriveToAttraction(position)) return;  // the lanes wait; the same waypoint is taken up after
  const float dt = static_cast<float>(engine().time().deltaTime);

  if (next_ >= waypoints_.size()) {
    const bool planeSpent =
        !plane_ || BoxOf(*plane_).cells <= leaveShare * static_cast<float>(plane_->initCellsCount);
    // Must come before NearestPlane, which would otherwise choose the same plane again. A plane of
    // 1000 cells counts as spent with 30 left, but with 100 left after three plans it is given up.
    if (plane_ && !planeSpent && lanePlans_ >= kMaxPlansPerPlane) givenUp_.push_back(plane_);
    if (planeSpent || lanePlans_ >= kMaxPlansPerPlane) {
      plane_ = NearestPlane(position);
      lanePlans_ = 0;
      if (plane_) ++planesVisited_;
    }
    if (!plane_ || !PlanLanes(position)) {
      Steer(glm::vec2(0.0f));
      // Not final: the list is still used up, so later frames search again and can find a plane
      // that generates afterwards.
      phase_ = Phase::Done;  // no sand left to dig
      return;
    }
  }
  phase_ = Phase::Driving;

  const glm::vec3& target = waypoints_[next_];
  const float distance = HorizontalDistance(position, target);
  if (distance <= arriveDistance) {
    ++next_;
    ++reached_;
    bestDistance_ = std::numeric_limits<float>::max();
    sinceProgress_ = 0.0f;
    // The previous axes stay in force for that one frame.
    if (next_ >= waypoints_.size()) return;  // the next frame plans
  } else if (distance < bestDistance_ - 0.05f) {
    bestDistance_ = distance;
    sinceProgress_ = 0.0f;
  } else {
    sinceProgress_ += dt;
    if (sinceProgress_ > stuckSeconds) {
      ++next_;
      ++skipped_;
      bestDistance_ = std::numeric_limits<float>::max();
      sinceProgress_ = 0.0f;
      if (next_ >= waypoints_.size()) return;
    }
  }
  // Reads the list again because next_ may have just moved past target.
  Steer(SteerAxes(position, waypoints_[next_]));
}

VL_REGISTER(DigAutoplay) {
  vl::ComponentClass<DigAutoplay>("DigAutoplay")
      .Field("laneWidth", &DigAutoplay::laneWidth)
      .Field("rimOvershoot", &DigAutoplay::rimOvershoot)
      .Field("arriveDistance", &DigAutoplay::arriveDistance)
      .Field("stuckSeconds", &DigAutoplay::stuckSeconds)
      .Field("leaveShare", &DigAutoplay::leaveShare)
      .Field("attachWhenNoScript", &DigAutoplay::attachWhenNoScript)
      .Field("stopWhenFull", &DigAutoplay::stopWhenFull);
  vl::ComponentClass<AutoplayAttraction>("AutoplayAttraction").Field("range", &AutoplayAttraction::range);
}

}  // namespace game
