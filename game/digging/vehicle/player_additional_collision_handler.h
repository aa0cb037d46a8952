#pragma once
// PlayerAdditionalCollisionHandler: the cutting contact. Every collisionDetectDelayTime (0.32 s) the
// vehicle's cutting colliders are tested against the cells of the sand planes near them; every cell a
// collider contains is dug: it leaves its grid, counts towards the level's progress (Player
// RemovedCellsCount), spawns sand pieces at the shovel, slows the vehicle for a moment and shows the cutting
// effect, haptic and "Cut_Sand" sound (all three suppressed while a path replay re-digs a restored level).
//
// Near means: the outline collider of the plane nearest (by object position) to a cutting collider has its
// closest point within a squared distance of _searchDistance (5, so about 2.24 m) of that collider's
// position. Only those planes are tested, and a cell inside two cutting colliders is dug once.
//
// The cell stacks and the plane list are reserved once (100 cells, 8 planes): a tick allocates nothing.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"
#include "game/digging/inner_cell.h"
#include "game/ground/async_mono.h"
#include "game/ground/event_senders.h"
#include "game/toolkit/timer.h"

namespace vl {
class Collider;
}

namespace game {

class Player;
class PlayerController;
class PlayerCuttingEffect;
class PlaneGridGeneratorsHolder;
class PlaneTransformsGridGenerator;
class TargetResourceSpawner;

class PlayerAdditionalCollisionHandler : public AsyncMono {
 public:
  static constexpr int kCellStackCapacity = 100;
  static constexpr int kNearestCapacity = 8;

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<PlayerController> playerController;
  vl::Ref<TargetResourceSpawner> _targetResourceSpawner;
  float _searchDistance = 5.0f;  // squared metres from a cutting collider to a plane's nearest outline
  std::vector<vl::Ref<vl::Collider>> collidersToCheckCells;  // the cutting colliders (+ replay painters')
  std::vector<vl::Ref<PlayerCuttingEffect>> _effects;
  float _soundInterval = 0.0f;             // kept for data
  float collisionDetectDelayTime = 0.32f;  // seconds between cutting ticks
  float cutSandSoundDuration = 0.3f;       // seconds "Cut_Sand" keeps playing after the last dug cell

  // ---- State ----------------------------------------------------------------------------------------------
  std::vector<PlaneTransformsGridGenerator*> _nearestGenerators;
  CellStack _cellsToDelete{kCellStackCapacity};
  CellStack _collidedCells{kCellStackCapacity};
  Timer collisionDetectDelayTimer;
  Timer cutSandSoundStopTimer;
  bool _soundDisabled = false;

  PlayerAdditionalCollisionHandler();

  // ---- Operations -----------------------------------------------------------------------------------------
  void AddColliderToCheck(vl::Collider* collider);     // once; null is ignored
  void RemoveColliderToCheck(vl::Collider* collider);  // every entry of it
  void EnableSounds() { _soundDisabled = false; }
  void DisableSounds() { _soundDisabled = true; }
  // The sand-plane grids of the current level (the level registry's Planes); nullptr between levels.
  static PlaneGridGeneratorsHolder* CollisionPlanes();

  // One cutting tick now: finds the nearby planes and digs every cell the cutting colliders contain.
  // Returns the cells dug.
  int DetectAndDig();
  // Fills _nearestGenerators from the level's planes; returns how many entries it holds.
  int FindNearestGenerators();
  int dugCellsCount() const { return dugCells_; }            // cells dug by this handler since creation
  int spawnedPiecesCount() const { return spawnedPieces_; }  // sand pieces its dug cells made

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void AwakeAsync() override;
  void StartAsync() override;
  void Update() override;

 private:
  void CollideWithPlaneGridCell(PlaneTransformsGridGenerator& grid, InnerCell& cell);
  void OnResourceSpawned(const glm::vec3& cellPosition, const glm::vec4& color);
  void PlaySliceHaptic();
  Player* FindPlayer() const;

  std::vector<vl::Collider*> liveColliders_;  // the cutting colliders still there, refreshed per tick
  std::vector<vl::Bounds> cutterBounds_;      // their world boxes this tick
  int dugCells_ = 0;
  int spawnedPieces_ = 0;
  bool reported_ = false;
};

// An event sender that switches the cutting contact's sound on (enable) or off: wire it into the cutting
// effect's started and ended senders so "Cut_Sand" plays only while the vehicle cuts.
class CuttingSoundSwitch : public vl::Component, public IEventSender {
 public:
  vl::Ref<PlayerAdditionalCollisionHandler> handler;
  bool enable = true;
  void Send() override;
};

// Squared distance from a point to a collider's closest point (0 inside it).
float SquaredDistanceToCollider(const glm::vec3& point, const vl::Collider& collider);

}  // namespace game
