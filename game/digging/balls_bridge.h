#pragma once
// Bridges of sand balls (prototype runner levels): a bridge is a row of elements that the shovel fills with
// sand (units flown to each element) or, once the level is cleared, with coins. The level registry lists a
// level's bridges (the bridge of each child of its bridges holder). Here what the registry and the shovel
// need of them: the elements with their filled and awaiting-fill flags and where to land, the count of
// objects on their way, and what a landing coin does. How a bridge shows itself is left to its level.
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles_dollar.h"

namespace game {

class BallsBridge;

class BallsBridgeElement : public vl::Component, public IColorFillTarget {
 public:
  vl::Ref<BallsBridge> bridge;  // the bridge above when left empty
  bool isFilled = false;
  bool isAwaitingFill = false;  // something is flying to it
  glm::vec4 fillColor{0.0f};

  void MarkAwaitingFill() { isAwaitingFill = true; }
  vl::Transform& FillTargetTransform() override { return transform(); }
  void FillWithColor(const glm::vec4& color) override;  // filled; one incoming object fewer

  void Awake() override;
};

class BallsBridge : public vl::Component, public IBridgeCoinTarget {
 public:
  std::vector<vl::Ref<BallsBridgeElement>> elements;  // in fill order; the elements below when empty
  int32_t incomingObjectsCount = 0;                   // units and coins on their way

  void AddIncomingObject() { ++incomingObjectsCount; }
  BallsBridgeElement* NextFreeElement() const;  // the first element neither filled nor awaited, or nullptr
  int FilledCount() const;

  glm::vec3 CoinTargetPosition() const override;
  void ReceiveCoin() override;  // fills the next element in green

  void Awake() override;
};

}  // namespace game
