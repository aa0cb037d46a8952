/*
 * Elements go from free to filled, either directly or through an awaiting state that keeps a place
 * for something in flight. The bridge hands out the first free element in list order, and a
 * landing coin takes that element at once.
 */
#include "game/digging/balls_bridge.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace game {

void BallsBridgeElement::FillWithColor(const glm::vec4& color) {
  fillColor = color;
  isFilled = true;
  isAwaitingFill = false;
  // Stops at zero, because an element can be filled without AddIncomingObject having been called
  // first.
  if (BallsBridge* b = bridge.Get(); b && b->incomingObjectsCount > 0) --b->incomingObjectsCount;
}

void BallsBridgeElement::Awake() {
  if (!bridge) bridge = gameObject().GetComponentInParent<BallsBridge>();
}

BallsBridgeElement* BallsBridge::NextFreeElement() const {
  // Awaited elements are skipped so that two units never head for one place: with 0 filled and 1
  // awaited, element 2 is returned.
  for (const auto& ref : elements)
    if (BallsBridgeElement* e = ref.Get(); e && !e->isFilled && !e->isAwaitingFill) return e;
  return nullptr;
}

int BallsBridge::FilledCount() const {
  int n = 0;
  for (const auto& ref : elements)
    if (const BallsBridgeElement* e = ref.Get(); e && e->isFilled) ++n;
  return n;
}

glm::vec3 BallsBridge::CoinTargetPosition() const { return transform().position(); }

void BallsBridge::ReceiveCoin() {
  // When no element is free the coin changes nothing.
  if (BallsBridgeElement* e = NextFreeElement()) e->FillWithColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

void BallsBridge::Awake() {
  if (!elements.empty()) return;
  std::vector<BallsBridgeElement*> found;
  gameObject().GetComponentsInChildren(found, true);
  for (BallsBridgeElement* e : found) elements.emplace_back(e);
}

VL_REGISTER(BallsBridge) {
  vl::ComponentClass<BallsBridgeElement>("BallsBridgeElement").Field("bridge", &BallsBridgeElement::bridge);
  vl::ComponentClass<BallsBridge>("BallsBridge").Field("elements", &BallsBridge::elements);
}

}  // namespace game
