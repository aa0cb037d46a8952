/*
 * Keeps the list of loose pieces lying on the shovel and decides where they go: into the storage
 * box, into a ball, into bridge elements, or to the overflow effect when the blade is overfull.
 * OnMainVolumeEnter and OnMainVolumeExit maintain the list, oldest piece first, while Update sends
 * it off by timers, fills touched bridges and paints the ground. Passes that take several pieces
 * note them in one static scratch list, which RemoveBuffered then strikes from the live list and
 * returns to the pool, so two such passes must not overlap. The capacity is an upgraded value
 * times a scale, recomputed whenever either changes.
 */
#include "game/digging/player_shovel.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/queries.h"
#include "game/digging/balls_bridge.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/mesh_particles_dollar.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_optimization.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_spheres_manipulator.h"
#include "game/digging/shovel_overflow_effect.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/player_config.h"
#include "game/toolkit/animator.h"

namespace game {
namespace {

// Shared by every shovel (there is one per level): the result of GetResourcesFromShovel and the pieces a
// pass takes off the list. Reserved once, so the passes never allocate.
std::vector<MeshParticleDummy*>& GetBuffer() {
  // The static is built on the first call, with its storage reserved; Awake makes that call so the
  // allocation does not fall into a later pass.
  static std::vector<MeshParticleDummy*> buffer = [] {
    std::vector<MeshParticleDummy*> v;
    v.reserve(PlayerShovel::kBufferCapacity);
    return v;
  }();
  return buffer;
}
std::vector<MeshParticles*>& RemoveBuffer() {
  static std::vector<MeshParticles*> buffer = [] {
    std::vector<MeshParticles*> v;
    v.reserve(PlayerShovel::kBufferCapacity);
    return v;
  }();
  return buffer;
}
// The surplus a full shovel offers to its overflow effect, copied out first: a thrown piece leaves the list.
std::vector<MeshParticles*>& SurplusBuffer() {
  // OnBallModeEnter borrows the same list for the pieces that roll into a new ball.
  static std::vector<MeshParticles*> buffer = [] {
    std::vector<MeshParticles*> v;
    v.reserve(PlayerShovel::kBufferCapacity);
    return v;
  }();
  return buffer;
}

// Back to the piece pool, off the live list; without a pool (a bare test scene) the piece is simply hidden.
void ReturnPiece(MeshParticles& piece) {
  // Taken off the live list first, so CollectAllLiveResources cannot pick up a piece that is
  // already pooled or hidden.
  ResourceManager::Remove(&piece);
  if (MeshParticlesPool* pool = MeshParticlesPool::Instance)
    pool->Return(piece);
  else
    piece.gameObject().SetActive(false);
}

// Bridge filling's scratch: the sphere cast's hits and the elements collected from them.
std::vector<vl::RaycastHit>& BridgeHits() {
  static std::vector<vl::RaycastHit> hits = [] {
    std::vector<vl::RaycastHit> v;
    v.reserve(64);
    return v;
  }();
  return hits;
}
// The 64 is a starting capacity and not a limit: push_back grows the list when a cast finds more
// elements.
std::vector<BallsBridgeElement*>& BridgeElements() {
  static std::vector<BallsBridgeElement*> elements = [] {
    std::vector<BallsBridgeElement*> v;
    v.reserve(64);
    return v;
  }();
  return elements;
}

}  // namespace

// The configured default width, which DecalScale divides by; a width of zero or less reads as 1 to
// keep that division valid.
float PlayerShovel::InitScaleX() {
  const float width = ObjectConfig::GetConfig<PlayerConfig>().ShovelWidth.Levels.DefaultValue;
  return width > 0.0f ? width : 1.0f;
}

int PlayerShovel::ResourcesInCellsCount() const {
  const PlayerShovelResourcesStorage* storage = playerShovelResourcesStorage.Get();
  return storage ? storage->GetFilledCellsCount() : 0;
}

void PlayerShovel::AddMeshParticlesInside(MeshParticles& piece) {
  // A piece flying off the shovel is not collected again on its way out.
  if (piece.isJumping) return;
  // Each piece is listed at most once. The removal below erases a single entry, so a duplicate
  // would stay behind after its piece was pooled.
  if (std::find(meshParticlesInside.begin(), meshParticlesInside.end(), &piece) != meshParticlesInside.end())
    return;
  meshParticlesInside.push_back(&piece);
}

// Erasing keeps the order of the others, which the sending passes rely on to take the oldest
// first. With returnToPool the piece is pooled even if it was not listed.
void PlayerShovel::RemoveMeshParticlesInside(MeshParticles& piece, bool returnToPool) {
  auto it = std::find(meshParticlesInside.begin(), meshParticlesInside.end(), &piece);
  if (it != meshParticlesInside.end()) meshParticlesInside.erase(it);
  if (returnToPool) ReturnPiece(piece);
}

// Compacts the list in place. With A B C D listed and B D buffered, A is written to slot 0 and C
// to slot 1, and the list shrinks to two. A buffered piece out of list order would stop the
// matching there, leaving later ones listed although pooled.
void PlayerShovel::RemoveBuffered() {
  std::vector<MeshParticles*>& buffer = RemoveBuffer();
  if (buffer.empty()) return;
  // The buffer holds list entries in list order, so one pass takes them all off.
  size_t next = 0;
  size_t write = 0;
  for (size_t read = 0; read < meshParticlesInside.size(); ++read) {
    MeshParticles* piece = meshParticlesInside[read];
    if (next < buffer.size() && piece == buffer[next]) {
      ++next;
      continue;
    }
    meshParticlesInside[write++] = piece;
  }
  meshParticlesInside.resize(write);
  // Pooling waits until the list is compacted, so the list never holds a piece that has already
  // gone back.
  for (MeshParticles* piece : buffer) ReturnPiece(*piece);
  buffer.clear();
}

// Sends up to count pieces from the front and returns how many the transporter accepted. With
// count 10, six pieces listed and the fifth refused, four leave the list and the result is 4. A
// count of zero or less sends nothing.
int PlayerShovel::SendResourcesToStorage(int count) {
  std::vector<MeshParticles*>& buffer = RemoveBuffer();
  buffer.clear();
  ResourceTransporter* transporter = Transporter.Get();
  if (!transporter) return 0;
  const int n = std::min(count, ResourcesInsideCount());
  for (int i = 0; i < n; ++i) {
    MeshParticles* piece = meshParticlesInside[static_cast<size_t>(i)];
    // The transporter refuses when the box is full (or transport is off); the piece then stays listed
    // rather than being pooled without ever reaching the box.
    if (!transporter->SendResourceToStorage(*piece)) break;
    buffer.push_back(piece);
  }
  // Read before RemoveBuffered, which empties the buffer.
  const int sent = static_cast<int>(buffer.size());
  RemoveBuffered();
  return sent;
}

// Turns pieces from the front of the list into units and pools the pieces. The result is a shared
// list, valid until the next call, and may be shorter than count: with count 5 and one jumping
// piece among the first five, at most four units come back.
const std::vector<MeshParticleDummy*>& PlayerShovel::GetResourcesFromShovel(int count) {
  std::vector<MeshParticleDummy*>& result = GetBuffer();
  std::vector<MeshParticles*>& buffer = RemoveBuffer();
  result.clear();
  buffer.clear();
  const int n = std::min(count, ResourcesInsideCount());
  for (int i = 0; i < n; ++i) {
    MeshParticles* piece = meshParticlesInside[static_cast<size_t>(i)];
    if (piece->isJumping) continue;  // uses up its position all the same
    MeshParticleDummy* unit = piece->ConvertToDummy();
    // A piece that yields no unit is not buffered, so it stays on the shovel.
    if (!unit) continue;
    result.push_back(unit);
    buffer.push_back(piece);
  }
  RemoveBuffered();
  return result;
}

// Looks up stored units without taking them out of their cells; detaching them is left to the
// caller. With ten filled, unblocked cells and count 3, the cells with indices 9, 8 and 7 are
// chosen and their units come back in the order 7, 8, 9. The copy stays valid when the grid's
// shared stack is refilled.
std::vector<MeshParticleDummy*> PlayerShovel::GetResourcesFromCells(int count) const {
  std::vector<MeshParticleDummy*> units;
  const PlayerShovelResourcesStorage* storage = playerShovelResourcesStorage.Get();
  PlaneTransformsGridGenerator* grid = storage ? storage->connectedGridGenerator.Get() : nullptr;
  if (!grid || count <= 0) return units;
  const CellStack& cells = grid->GetCellsFromTopInCount(count, false);
  units.reserve(static_cast<size_t>(cells.Count()));
  for (InnerCell* cell : cells)
    if (MeshParticleDummy* unit = cell->GetInnerObject()) units.push_back(unit);
  return units;
}

// Restarts the countdown that AutoSend runs whether the vehicle stands or moves, putting off its
// next send by a full interval.
void PlayerShovel::ReloadAutosendMeshParticlesWhenNoSliceTimer() {
  autosendMeshParticlesWhenNoSliceTimer.Reload();
}

void PlayerShovel::ReloadAutosendTimers() {
  autosendMeshParticlesToStorageTimer.Reload();
  autosendMeshParticlesWhenNoSliceTimer.Reload();
}

// Kept apart from the scale, so the two can be set in either order and as often as needed. A
// negative count is stored as 0, a real capacity of nothing, because a negative stored value
// stands for "not set" in ApplyCapacity.
void PlayerShovel::SetMaxMeshParticlesCount(int count) {
  upgradedCapacity_ = std::max(0, count);
  ApplyCapacity();
}

void PlayerShovel::SetCapacityScale(float scale) {
  capacityScale_ = std::max(0.0f, scale);
  ApplyCapacity();
}

// Without an upgraded value the base comes from Params, or is 100 when there is none. A base of 50
// with scale 0.25 gives 12.5, which rounds to the even 12.
void PlayerShovel::ApplyCapacity() {
  int base = upgradedCapacity_;
  if (base < 0) base = Params::Instance ? Params::Instance->maxMeshParticlesInsideCount : 100;
  maxMeshParticlesInside = PlayerOptimization::RoundHalfEven(static_cast<float>(base) * capacityScale_);
}

// Ball mode takes precedence over storage mode; with neither on, or with transport disabled, the
// piece is not listed at all.
void PlayerShovel::OnMainVolumeEnter(MeshParticles& piece, ShovelOverflowEffect* overflow) {
  const Params* params = Params::Instance;
  if (!params) return;
  if (params->isResConvertIntoBalls) {
    OnBallModeEnter(piece);
    return;
  }
  if (!params->isResConvertIntoStorage) return;
  ResourceTransporter* transporter = Transporter.Get();
  if (!transporter || !transporter->GetIsMeshParticlesTransportEnabled()) return;

  AddMeshParticlesInside(piece);
  const PlayerShovelResourcesStorage* storage = playerShovelResourcesStorage.Get();
  // A missing storage counts as full, so nothing is sent and only the overflow branch can act.
  const bool full = storage ? storage->GetIsFull() : true;
  const int group = params->meshParticlesCountToGroup;
  // Keeps the newest group of pieces in view and sends the older ones: with a group of 20 and 23
  // listed, the first three go to the box.
  if (!full && ResourcesInsideCount() > group) SendResourcesToStorage(ResourcesInsideCount() - group);
  if (full && overflow && ResourcesInsideCount() >= maxMeshParticlesInside) {
    std::vector<MeshParticles*>& surplus = SurplusBuffer();
    // The surplus is everything past the capacity, that is the newest pieces: with a capacity of
    // 30 and 33 listed, the last three are offered. The size check above keeps the start of the
    // range within the list.
    surplus.assign(meshParticlesInside.begin() + std::max(0, maxMeshParticlesInside),
                   meshParticlesInside.end());
    for (MeshParticles* p : surplus) overflow->Offer(*p, this);
    surplus.clear();
  }
}

// The piece is only taken off the list; it stays in the scene and is not pooled.
void PlayerShovel::OnMainVolumeExit(MeshParticles& piece) { RemoveMeshParticlesInside(piece, false); }

// While a ball is active, pieces go straight into it and the list is not touched. Otherwise they
// collect until enough are listed to start one: with 40 per ball, the forty-first entry finds
// forty listed and triggers the ball. The number per ball must be at least 1, since front() needs
// a listed piece.
void PlayerShovel::OnBallModeEnter(MeshParticles& piece) {
  ResourcesSpheresManipulator* balls = resourcesSpheresManipulator.Get();
  if (!balls) return;
  if (ResourcesSphere* active = balls->GetActiveSphere()) {
    active->SendMeshParticles(piece);
    return;
  }
  const Params* params = Params::Instance;
  const int perBall = params ? params->meshParticlesCountToGroupInSnake : 40;
  if (ResourcesInsideCount() < perBall) {
    AddMeshParticlesInside(piece);
    return;
  }
  // The ball starts from the oldest piece; every other listed piece rolls into it, and the piece that just
  // came in is not listed.
  MeshParticles* first = meshParticlesInside.front();
  ResourcesSphere* ball = balls->CreateActiveSphere(*first);
  // Pooled only after the ball has been created from it.
  RemoveMeshParticlesInside(*first, true);
  if (!ball) return;
  std::vector<MeshParticles*>& rest = SurplusBuffer();
  // Copied and cleared before the loop, so a call that takes pieces off the live list cannot
  // disturb the walk.
  rest.assign(meshParticlesInside.begin(), meshParticlesInside.end());
  meshParticlesInside.clear();
  for (MeshParticles* p : rest) ball->SendMeshParticles(*p);
  rest.clear();
}

// Update runs FillBridges only while this list has entries; a repeated contact with the same
// bridge adds nothing.
void PlayerShovel::AddCollidedBridge(BallsBridge& bridge) {
  if (std::find(collidedBridges.begin(), collidedBridges.end(), &bridge) == collidedBridges.end())
    collidedBridges.push_back(&bridge);
}

void PlayerShovel::RemoveCollidedBridge(BallsBridge& bridge) {
  auto it = std::find(collidedBridges.begin(), collidedBridges.end(), &bridge);
  if (it != collidedBridges.end()) collidedBridges.erase(it);
}

// Only the x axis follows the shovel's width. With a coefficient of 0.45, a default width of 1 and
// a centre scaled to 1.5, the result is (0.675, 0.45, 0.45).
glm::vec3 PlayerShovel::DecalScale() const {
  const Params* params = Params::Instance;
  const float s = params ? params->paintTransparentDecalScaleCoef : 0.45f;
  const vl::GameObject* center = _shovelCenter.Get();
  const float w = center ? center->transform().localScale().x / InitScaleX() : 1.0f;
  return glm::vec3(s * w, s, s);
}

// Stamps one decal per call, turned to the shovel centre's forward direction, or to this object's
// own when no centre is set.
void PlayerShovel::PaintGround() {
  PaintManager* paint = PaintManager::Instance;
  const PlayerController* controller = playerController.Get();
  if (!paint || !controller) return;
  const vl::GameObject* at = controller->decalSpawnPosTrans.Get();
  if (!at) return;
  const vl::GameObject* center = _shovelCenter.Get();
  const glm::vec3 forward = center ? center->transform().forward() : transform().forward();
  paint->DrawDecalInPosition(paint->decalTransparent, at->transform().position(), glm::vec4(0, 0, 0, 1),
                             PaintManager::PaintableMask(), DecalScale(), forward);
}

// Finds unfilled elements of the touched bridges ahead and throws one object at each: coins on a
// cleared level, otherwise loose pieces first and stored units for the rest. Elements left without
// an object are looked for again on a later call.
void PlayerShovel::FillBridges() {
  const PlayerController* controller = playerController.Get();
  const vl::Transform& from = controller ? controller->transform() : transform();
  const vl::GameObject* center = _shovelCenter.Get();
  const glm::vec3 forward = center ? center->transform().forward() : transform().forward();

  std::vector<vl::RaycastHit>& hits = BridgeHits();
  std::vector<BallsBridgeElement*>& elements = BridgeElements();
  elements.clear();
  const vl::PhysicsSystem* physics = vl::Physics::Active();
  const int bridgesLayer = physics ? physics->layers().LayerIndex("Bridges") : -1;
  // A negative index must not reach the shift that builds the mask below. The error is logged
  // once, since this runs every frame while a bridge is touched.
  if (bridgesLayer < 0) {
    if (!bridgesLayerReported_)
      vl::LogError(gameObject().name() + ": no physics layer \"Bridges\": bridges stay empty");
    bridgesLayerReported_ = true;
    return;
  }
  // The shift turns the layer index into a mask with one bit: index 9 gives 512.
  vl::Physics::SphereCastAll(from.position(), 4.0f, forward, hits, 3.5f, 1u << bridgesLayer);
  for (const vl::RaycastHit& hit : hits) {
    if (!hit.collider || !hit.collider->gameObject().CompareTag("BallsBridgeElement")) continue;
    // The tag sits on the collider's object, the element component on its parent.
    vl::Transform* parent = hit.collider->transform().parent();
    BallsBridgeElement* element = parent ? parent->gameObject().GetComponent<BallsBridgeElement>() : nullptr;
    // Skipping filled and awaiting elements keeps a second object from being thrown at the same
    // one.
    if (!element || element->isFilled || element->isAwaitingFill) continue;
    BallsBridge* bridge = element->bridge.Get();
    // The cast can also reach bridges the shovel is not touching; those are left alone.
    if (!bridge || std::find(collidedBridges.begin(), collidedBridges.end(), bridge) == collidedBridges.end())
      continue;
    // An element hit through several colliders is listed once, so it receives one object.
    if (std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
  }
  if (elements.empty()) return;

  const Player* player = controller ? controller->gameObject().GetComponentInParent<Player>() : nullptr;
  if (player && player->GetIsLevelCleared()) {
    // A cleared level pays its bridges in coins instead of sand.
    for (BallsBridgeElement* element : elements) {
      vl::GameObject* coin =
          CreateMeshParticlesDollarInPos(transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
      MeshParticlesDollar* dollar = coin ? coin->GetComponent<MeshParticlesDollar>() : nullptr;
      if (!dollar) continue;
      // Marked before the throw, so the next frame's search skips it. An element whose coin could
      // not be made stays unmarked and is tried again.
      element->MarkAwaitingFill();
      element->bridge->AddIncomingObject();
      dollar->ThrowToBridge(*element->bridge);
    }
    return;
  }

  // Index of the next element to serve, carried over from the loose pieces to the stored units.
  // With five elements and three usable pieces, elements 0 to 2 get pieces and two units are asked
  // of the storage.
  size_t next = 0;
  std::vector<MeshParticles*>& used = RemoveBuffer();
  used.clear();
  for (MeshParticles* piece : meshParticlesInside) {
    if (next == elements.size()) break;
    if (piece->isJumping) continue;
    MeshParticleDummy* unit = piece->ConvertToDummy();
    if (!unit) continue;
    BallsBridgeElement* element = elements[next++];
    element->bridge->AddIncomingObject();
    unit->ThrowToBridgeElement(*element,
                               [element, unit] {
                                 // The pointers are captured by value, so the callback does not
                                 // depend on loop variables that may be gone when it runs.
                                 element->MarkAwaitingFill();
                                 unit->DisconnectCurrentPlaneGridCell();
                               },
                               {});
    used.push_back(piece);
  }
  // Struck off after the loop, because erasing inside it would invalidate the iteration over the
  // list.
  RemoveBuffered();
  if (next == elements.size()) return;

  ResourceTransporter* transporter = Transporter.Get();
  // At most as many units come back as elements remain, so next stays in range. The list is a
  // separate copy, which removing units from the storage does not disturb.
  std::vector<MeshParticleDummy*> units = GetResourcesFromCells(static_cast<int>(elements.size() - next));
  for (MeshParticleDummy* unit : units) {
    BallsBridgeElement* element = elements[next++];
    element->bridge->AddIncomingObject();
    if (transporter) transporter->RemoveResourceFromStorage(*unit);
    unit->ThrowToBridgeElement(*element,
                               [element, unit] {
                                 element->MarkAwaitingFill();
                                 unit->DisconnectCurrentPlaneGridCell();
                               },
                               {});
  }
}

// Lists the live pieces on the current player's shovel, wherever they lie, and sends them to the
// box; the result is how many were accepted.
int PlayerShovel::CollectAllLiveResources() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  if (!shovel) return 0;
  const std::vector<MeshParticles*>& live = ResourceManager::Get();
  int added = 0;
  for (MeshParticles* piece : live) {
    if (!piece) continue;
    shovel->AddMeshParticlesInside(*piece);
    // Counts refused jumping pieces and ones already listed too, so it is only an upper bound,
    // which the sending clips to the list's size.
    ++added;
  }
  // Sending pools pieces and takes them off the live list, so it must wait until the loop over
  // that list has ended.
  return shovel->SendResourcesToStorage(added);
}

std::vector<MeshParticleDummy*> PlayerShovel::CollectAllSand() {
  // Loose pieces go into the box first, so the cell count taken next includes them.
  CollectAllLiveResources();
  // Only what this vehicle carries, each unit once: units of other storages (a sand cleaner's stock, a
  // pile's drop in flight, units already flying to the booth) are not the vehicle's to sell.
  std::vector<MeshParticleDummy*> group = GetResourcesFromCells(ResourcesInCellsCount());
  // Sorting by address brings equal pointers together, as std::unique requires; the resulting
  // order has no other meaning.
  std::sort(group.begin(), group.end());
  group.erase(std::unique(group.begin(), group.end()), group.end());
  std::erase_if(group, [](const MeshParticleDummy* unit) { return unit == nullptr; });
  return group;
}

// Returns null when no template is set, so callers must check the result.
vl::GameObject* PlayerShovel::CreateMeshParticlesDollarInPos(const glm::vec3& position) {
  if (meshParticlesDollarTemplate.path.empty()) {
    vl::LogError(gameObject().name() + ": PlayerShovel has no meshParticlesDollarTemplate");
    return nullptr;
  }
  return vl::Instantiate(meshParticlesDollarTemplate, scene(), nullptr, position);
}

void PlayerShovel::AutoSend(float dt) {
  ResourceTransporter* transporter = Transporter.Get();
  if (!transporter || !transporter->GetIsMeshParticlesTransportEnabled()) return;
  const PlayerController* controller = playerController.Get();
  // This countdown needs unbroken standing: any frame in motion, or without a controller, starts
  // it again.
  if (controller && controller->isStand) {
    autosendMeshParticlesToStorageTimer.Update(dt);
    if (autosendMeshParticlesToStorageTimer.IsFinish()) {
      SendResourcesToStorage(ResourcesInsideCount());
      autosendMeshParticlesToStorageTimer.Reload();
    }
  } else {
    autosendMeshParticlesToStorageTimer.Reload();
  }
  // Runs standing or moving, and starts again after each send even if the box refused some pieces.
  autosendMeshParticlesWhenNoSliceTimer.Update(dt);
  if (autosendMeshParticlesWhenNoSliceTimer.IsFinish()) {
    SendResourcesToStorage(ResourcesInsideCount());
    autosendMeshParticlesWhenNoSliceTimer.Reload();
  }
}

void PlayerShovel::Awake() {
  // An authored transporter wins; the storage's own is only the fallback.
  if (!Transporter)
    if (const PlayerShovelResourcesStorage* storage = playerShovelResourcesStorage.Get())
      Transporter = storage->transporter;
  meshParticlesInside.reserve(kBufferCapacity);
  GetBuffer();
  RemoveBuffer();
  SurplusBuffer();
}

void PlayerShovel::Start() {
  const Params* params = Params::Instance;
  autosendMeshParticlesToStorageTimer = Timer(params ? params->meshParticlesAutothrowToStorageTime : 2.0f);
  autosendMeshParticlesWhenNoSliceTimer =
      Timer(params ? params->meshParticlesAutothrowWhenNoSliceTime : 2.0f);
  // Recomputes from the stored upgrade and scale, so values set before Start are kept.
  ApplyCapacity();
}

void PlayerShovel::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  // Sending comes first, so the bridges draw on the pieces that remain on the shovel and then on
  // the box.
  AutoSend(dt);
  if (!collidedBridges.empty()) FillBridges();
  PaintGround();
}

// Only authored references and the coin template are registered; the lists, timers and capacity
// are built at run time.
VL_REGISTER(PlayerShovel) {
  vl::ComponentClass<PlayerShovel>("PlayerShovel")
      .Field("animator", &PlayerShovel::animator)
      .Field("playerController", &PlayerShovel::playerController)
      .Field("resourcesSpheresManipulator", &PlayerShovel::resourcesSpheresManipulator)
      .Field("playerShovelResourcesStorage", &PlayerShovel::playerShovelResourcesStorage)
      .Field("Transporter", &PlayerShovel::Transporter)
      .Field("_shovelCenter", &PlayerShovel::_shovelCenter)
      .Field("meshParticlesDollarTemplate", &PlayerShovel::meshParticlesDollarTemplate);
}

}  // namespace game
