#pragma once
// PlayerShovel: the shovel at the front of the vehicle. It keeps the sand pieces lying in it in an ordered
// list (oldest first), holds only a small group of them in view and hands the rest to the transporter, which
// turns them into units in the load box. It empties itself into the load box when the vehicle stands still,
// or stops digging, for a couple of seconds. With the load box full it fills up to its capacity and throws
// the surplus off its sides (ShovelOverflowEffect). Each frame it also paints the dug track under itself.
//
// Capacity: the width upgrade gives the capacity (SetMaxMeshParticlesCount) and the frame-rate adaptation
// scales it (SetCapacityScale); maxMeshParticlesInside is always the upgraded capacity times the scale, so
// neither overwrites the other.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/toolkit/timer.h"

namespace vl {
class GameObject;
}

namespace game {

class Animator;
class PlayerController;
class PlayerShovelResourcesStorage;
class ResourceTransporter;
class ResourcesSpheresManipulator;
class MeshParticles;
class MeshParticleDummy;
class BallsBridge;
class ShovelOverflowEffect;

class PlayerShovel : public vl::Component {
 public:
  static constexpr int kBufferCapacity = 1500;  // pieces the shared send and remove buffers hold warm

  // Authored.
  vl::Ref<Animator> animator;  // "Warning" shows low speed
  vl::Ref<PlayerController> playerController;
  vl::Ref<ResourcesSpheresManipulator> resourcesSpheresManipulator;  // ball mode only
  vl::Ref<PlayerShovelResourcesStorage> playerShovelResourcesStorage;
  vl::Ref<ResourceTransporter> Transporter;     // the storage's transporter when left empty
  vl::Ref<vl::GameObject> _shovelCenter;        // its X scale follows the width upgrade
  vl::TemplateRef meshParticlesDollarTemplate;  // the coin thrown to bridges once the level is cleared

  // Run time.
  std::vector<MeshParticles*> meshParticlesInside;  // in order of entry, no duplicates
  std::vector<BallsBridge*> collidedBridges;        // bridge entrances touched (prototype bridges)
  Timer autosendMeshParticlesToStorageTimer;    // standing still, Params meshParticlesAutothrowToStorageTime
  Timer autosendMeshParticlesWhenNoSliceTimer;  // not digging, Params meshParticlesAutothrowWhenNoSliceTime
  int32_t maxMeshParticlesInside = 100;         // capacity in pieces: upgraded capacity x frame-rate scale

  // The default shovel width of the width level table (PlayerConfig ShovelWidth.Levels.DefaultValue); 1 when
  // the table gives none.
  static float InitScaleX();

  int ResourcesInsideCount() const { return static_cast<int>(meshParticlesInside.size()); }
  int ResourcesInCellsCount() const;  // filled storage cells, blocked ones included

  void AddMeshParticlesInside(MeshParticles& piece);  // appended unless listed (or flying off the shovel)
  // Takes the piece off the list; with returnToPool it also goes back to the piece pool.
  void RemoveMeshParticlesInside(MeshParticles& piece, bool returnToPool);
  // Sends the oldest pieces, up to `count`, to the load box; stops at a full box. Returns how many went.
  int SendResourcesToStorage(int count);
  // Up to `count` pieces from the front of the list become units (the sale zone takes them); a piece flying
  // off the shovel is skipped but uses up its position. The result is a shared buffer, valid until the next
  // call.
  const std::vector<MeshParticleDummy*>& GetResourcesFromShovel(int count);
  // The units of up to `count` topmost filled, non-blocked storage cells, lowest cell first; cells keep them.
  std::vector<MeshParticleDummy*> GetResourcesFromCells(int count) const;
  void ReloadAutosendMeshParticlesWhenNoSliceTimer();  // at every dug cell
  void ReloadAutosendTimers();                         // both delays (a sale zone, each frame it drops sand)
  // The width upgrade's capacity; maxMeshParticlesInside becomes it times the current frame-rate scale.
  void SetMaxMeshParticlesCount(int count);
  // The frame-rate adaptation's factor on the upgraded capacity (1 = as upgraded).
  void SetCapacityScale(float scale);
  int UpgradedMaxMeshParticlesCount() const { return upgradedCapacity_; }
  float CapacityScale() const { return capacityScale_; }
  std::vector<MeshParticles*>& GetMeshParticlesInside() { return meshParticlesInside; }
  // Gathers every live sand piece into the load box (CollectAllLiveResources) and returns the units this
  // vehicle carries, each once: what a sale of everything takes (the sale zone's AutoCollectAllSand, bridge
  // start).
  std::vector<MeshParticleDummy*> CollectAllSand();
  // Every sand piece still live in the level goes into the level vehicle's shovel, which sends that many on
  // to the load box (as far as it has room). Returns how many went; 0 without a vehicle.
  static int CollectAllLiveResources();
  void AddCollidedBridge(BallsBridge& bridge);
  void RemoveCollidedBridge(BallsBridge& bridge);
  vl::GameObject* CreateMeshParticlesDollarInPos(const glm::vec3& position);

  // Trigger routing, called by the three volumes.
  // A piece entered the main volume: listed, the excess over the group sent on, and with a full load box the
  // surplus over the capacity offered to `overflow` (when given).
  void OnMainVolumeEnter(MeshParticles& piece, ShovelOverflowEffect* overflow);
  void OnMainVolumeExit(MeshParticles& piece);

  // The decal size under the shovel: (s x w, s, s), s = Params paintTransparentDecalScaleCoef and
  // w = shovel centre X scale / InitScaleX.
  glm::vec3 DecalScale() const;

  void Awake() override;
  void Start() override;
  void Update() override;  // auto-sending, bridge filling, ground painting, in this order

 private:
  void AutoSend(float dt);
  void PaintGround();
  void FillBridges();
  void OnBallModeEnter(MeshParticles& piece);
  void RemoveBuffered();  // takes every piece of the remove buffer off the list, back to the pool
  void ApplyCapacity();

  bool bridgesLayerReported_ = false;
  int upgradedCapacity_ = -1;  // -1: not set by an upgrade yet; Params maxMeshParticlesInsideCount applies
  float capacityScale_ = 1.0f;
};

}  // namespace game
