#pragma once
// MeshParticleDummy: a stored unit, the light form of one unit of sand. It flies along a computed path to a
// target (a storage cell, a sale point, a building, a bridge element) and sits in a grid cell; it carries a
// resource type and a colour. Units come from MeshParticleDummyPool and go back to it; a sand piece turns
// into one when it leaves the shovel for the load box, never the other way.
//
// Every unit registers under its own object in ComponentRegistry<MeshParticleDummy>. Its uniform scale is
// put back to _spawnScaleValue after every frame's updates, whatever a tween or a re-parenting did.
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween_parameters.h"
#include "game/digging/resource_type.h"

namespace vl {
class Transform;
}

namespace game {

class InnerCell;
class MeshParticles;
class MoveToTransform;
class SimpleMeshRendererView;

// Flight speeds of a unit, metres per second.
struct MoveSpeeds {
  float toStorage = 5.0f;
  float toSale = 5.0f;
  float toBridge = 5.0f;
};

// What a unit flying to a bridge element needs of it (prototype bridges): where to land, and to take the
// unit's colour as its fill once the unit arrived.
class IColorFillTarget {
 public:
  virtual ~IColorFillTarget() = default;
  virtual vl::Transform& FillTargetTransform() = 0;
  virtual void FillWithColor(const glm::vec4& color) = 0;
};

class MeshParticleDummy : public vl::Component {
 public:
  // Authored.
  vl::Ref<MoveToTransform> _mover;
  vl::Ref<SimpleMeshRendererView> _view;
  float _spawnScaleValue = 0.17f;  // uniform scale, re-applied every frame
  MoveSpeeds _speeds;
  vl::TweenParameters _tweenParameters;  // kept for data; the flights do not read it

  glm::vec4 targetColor{0.0f};

  bool IsFlying() const { return isFlying_; }
  ResourceType Type() const { return type_; }
  InnerCell* ConnectedCell() const { return connectedCell_; }

  void SetupByTypeAndColor(ResourceType type, const glm::vec4& color);
  void SetupByType(ResourceType type);  // with the colour of the type's row
  // At the piece's position, with its type and its colour (its targetColor, or the colour its renderer
  // shows when no colour was ever given).
  void SetupByMeshParticles(const MeshParticles& piece);

  // onStart runs at once; on arrival onComplete runs, the unit stops flying, the throw haptic plays and,
  // with returnToPool, the unit goes back to its pool. A new throw replaces a flight in progress.
  void ThrowTo(vl::Transform& target, float speed, std::function<void()> onStart,
               std::function<void()> onComplete, bool returnToPool);
  void ThrowToStorage(vl::Transform& target, std::function<void()> onStart, std::function<void()> onComplete);
  void ThrowToSalePosition(vl::Transform& target, std::function<void()> onStart,
                           std::function<void()> onComplete);
  // After onComplete the element takes the unit's colour as its fill.
  void ThrowToBridgeElement(IColorFillTarget& element, std::function<void()> onStart,
                            std::function<void()> onComplete);

  void ConnectPlaneGridCell(InnerCell* cell) { connectedCell_ = cell; }
  // The remembered cell forgets the unit, and the unit the cell.
  void DisconnectCurrentPlaneGridCell();

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Throw(vl::Transform& target, float speed, std::function<void()> onStart,
             std::function<void()> onComplete, bool returnToPool, IColorFillTarget* fill);
  void OnArrived();

  bool isFlying_ = false;
  ResourceType type_ = ResourceType::YELLOW;
  InnerCell* connectedCell_ = nullptr;  // owned by its grid
  std::function<void()> onArrived_;
  IColorFillTarget* fillTarget_ = nullptr;
  bool returnToPool_ = false;
  uint64_t flightSerial_ = 0;
};

}  // namespace game
