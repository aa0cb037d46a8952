#include "game/digging/collectable_sand_stack.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/component_registry.h"

namespace game {

void CollectableSandStack::Awake() { ComponentRegistry<CollectableSandStack>::Register(gameObject(), this); }

void CollectableSandStack::OnDestroy() {
  ComponentRegistry<CollectableSandStack>::Unregister(gameObject(), this);
}

VL_REGISTER(CollectableSandStack) {
  vl::ComponentClass<CollectableSandStack>("CollectableSandStack")
      .Field("particlesHolderTrans", &CollectableSandStack::particlesHolderTrans)
      .Field("dummySpawnPosTrans", &CollectableSandStack::dummySpawnPosTrans)
      .Field("spawnResType", &CollectableSandStack::spawnResType)
      .Field("spawnResColor", &CollectableSandStack::spawnResColor)
      .Field("dropDelay", &CollectableSandStack::dropDelay)
      .Field("initCount", &CollectableSandStack::initCount);
}

}  // namespace game
