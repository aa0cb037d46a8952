/*
 * Runs a stored unit's flights. The public throws all end in Throw, which keeps the callback, pool
 * flag and fill target as members and leaves the movement to MoveToTransform; OnArrived takes
 * those members out again and finishes the flight. flightSerial_ shows whether a callback has
 * started another throw in between. The unit and its grid cell also point at each other, and both
 * destruction and disconnection cut that link from this side.
 */
#include "game/digging/mesh_particle_dummy.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resources_options.h"
#include "game/digging/simple_mesh_renderer_view.h"
#include "game/ground/vibration_manager.h"
#include "game/toolkit/component_registry.h"

namespace game {

void MeshParticleDummy::Awake() {
  ComponentRegistry<MeshParticleDummy>::Register(gameObject(), this);
  if (!_view) _view = gameObject().GetComponent<SimpleMeshRendererView>();
  if (!_mover) _mover = gameObject().GetComponent<MoveToTransform>();
  if (!_mover)
    vl::LogError("MeshParticleDummy '" + gameObject().name() +
                 "': no MoveToTransform (_mover): it cannot fly");
}

void MeshParticleDummy::OnDestroy() {
  ComponentRegistry<MeshParticleDummy>::Unregister(gameObject(), this);
  if (connectedCell_ && connectedCell_->GetInnerObject() == this) connectedCell_->RemoveInnerObj();
  connectedCell_ = nullptr;
  if (MeshParticleDummyPool::Instance) MeshParticleDummyPool::Instance->Forget(*this);
}

void MeshParticleDummy::SetupByTypeAndColor(ResourceType type, const glm::vec4& color) {
  type_ = type;
  targetColor = color;
  if (SimpleMeshRendererView* view = _view.Get()) view->SetColor(color);
}

void MeshParticleDummy::SetupByType(ResourceType type) {
  const ResourcesOptions* options = ResourcesOptions::Instance;
  // Without ResourcesOptions the unit turns white rather than keeping the colour of an earlier
  // use.
  SetupByTypeAndColor(type, options ? options->ColorOf(type) : glm::vec4(1.0f));
}

void MeshParticleDummy::SetupByMeshParticles(const MeshParticles& piece) {
  transform().SetPosition(piece.transform().position());
  const glm::vec4 c = piece.targetColor;
  // Four zeros are a piece's initial targetColor and mean no colour was given; opaque black (0, 0,
  // 0, 1) differs in alpha and is kept.
  const bool unset = c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f;
  SetupByTypeAndColor(piece.resType, unset ? piece.CurrentRendererColor() : c);
}

void MeshParticleDummy::ThrowTo(vl::Transform& target, float speed, std::function<void()> onStart,
                                std::function<void()> onComplete, bool returnToPool) {
  Throw(target, speed, std::move(onStart), std::move(onComplete), returnToPool, nullptr);
}

void MeshParticleDummy::Throw(vl::Transform& target, float speed, std::function<void()> onStart,
                              std::function<void()> onComplete, bool returnToPool, IColorFillTarget* fill) {
  // Runs before any flight state is written, so a throw started inside onStart is replaced by this
  // one.
  if (onStart) onStart();
  ++flightSerial_;
  isFlying_ = true;
  // Overwriting drops the callback of a flight still in progress: its onComplete never runs.
  onArrived_ = std::move(onComplete);
  returnToPool_ = returnToPool;
  fillTarget_ = fill;
  if (MoveToTransform* mover = _mover.Get())
    mover->StartMoveTo(target, speed, [this] { OnArrived(); });
  else
    OnArrived();  // nothing to fly with: the unit arrives where it stands rather than hanging in the air
}

void MeshParticleDummy::ThrowToStorage(vl::Transform& target, std::function<void()> onStart,
                                       std::function<void()> onComplete) {
  // The false keeps the unit out of the pool after landing, since it goes on to sit in a cell;
  // sale and bridge flights pass true.
  ThrowTo(target, _speeds.toStorage, std::move(onStart), std::move(onComplete), false);
}

void MeshParticleDummy::ThrowToSalePosition(vl::Transform& target, std::function<void()> onStart,
                                            std::function<void()> onComplete) {
  ThrowTo(target, _speeds.toSale, std::move(onStart), std::move(onComplete), true);
}

void MeshParticleDummy::ThrowToBridgeElement(IColorFillTarget& element, std::function<void()> onStart,
                                             std::function<void()> onComplete) {
  Throw(element.FillTargetTransform(), _speeds.toBridge, std::move(onStart), std::move(onComplete), true,
        &element);
}

void MeshParticleDummy::OnArrived() {
  // The flight's members are moved to locals and cleared before the callback runs, because it may
  // call Throw and set them anew. Clearing them afterwards would wipe the new flight.
  std::function<void()> done = std::move(onArrived_);
  onArrived_ = nullptr;
  IColorFillTarget* fill = fillTarget_;
  fillTarget_ = nullptr;
  const bool toPool = returnToPool_;
  returnToPool_ = false;
  // Say flight 7 lands and its callback throws the unit on: the serial becomes 8, so the steps
  // after the callback and the fill are skipped, and the unit is not pooled in the middle of
  // flight 8.
  const uint64_t flight = flightSerial_;
  if (done) done();
  // Runs even if the callback has thrown the unit on. The element is held by plain pointer during
  // the flight, so it has to live until the landing.
  if (fill) fill->FillWithColor(targetColor);
  // The callback may have thrown the unit on at once: that new flight keeps its state.
  if (flight != flightSerial_) return;
  isFlying_ = false;
  // A light tick per landing; VibrationManager keeps a burst of landings to one pulse per interval.
  VibrationManager::Vibrate(vl::HapticKind::Selection);
  if (toPool && MeshParticleDummyPool::Instance) MeshParticleDummyPool::Instance->Return(*this);
}

void MeshParticleDummy::DisconnectCurrentPlaneGridCell() {
  if (!connectedCell_) return;
  // Only this unit's own place is emptied: the cell may hold another unit by now.
  if (connectedCell_->GetInnerObject() == this) connectedCell_->RemoveInnerObj();
  connectedCell_ = nullptr;
}

void MeshParticleDummy::LateUpdate() {
  // This is the local scale, so the size in the world still depends on the parent's scale.
  const glm::vec3 scale(_spawnScaleValue);
  // Only when it differs: an unchanged transform keeps rendering and physics from syncing 2,600 units.
  if (transform().localScale() != scale) transform().SetLocalScale(scale);
}

VL_REGISTER(MeshParticleDummy) {
  vl::Record<MoveSpeeds>("MoveSpeeds")
      .Field("toStorage", &MoveSpeeds::toStorage)
      .Field("toSale", &MoveSpeeds::toSale)
      .Field("toBridge", &MoveSpeeds::toBridge);
  vl::ComponentClass<MeshParticleDummy>("MeshParticleDummy")
      .Field("_mover", &MeshParticleDummy::_mover)
      .Field("_view", &MeshParticleDummy::_view)
      .Field("_spawnScaleValue", &MeshParticleDummy::_spawnScaleValue)
      .Field("_speeds", &MeshParticleDummy::_speeds)
      .Field("_tweenParameters", &MeshParticleDummy::_tweenParameters)
      .Field("targetColor", &MeshParticleDummy::targetColor);
}

}  // namespace game
