/*
 * Stages the finish area in two steps that share envInfos. Start records each decoration's full
 * scale and hides their parent; ShowFinishEnvironment later flattens them, starts the growing
 * tweens and shows the parent, then connects the shovel to the level's pieces and starts the sale.
 * Start must have run first, or there is nothing recorded to grow.
 */
#include "game/sale/finish_objects_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/flow/custom_level_holder.h"
#include "game/sale/resource_sale_handle.h"

namespace game {

void BridgeArenaLocker::Lock() {
  isLocked = true;
  if (barrier) barrier->SetActive(true);
}

// Scales are read before anything is flattened, since they are the targets of the later tweens.
// Clearing the list first keeps a repeated Start from recording a decoration twice.
void FinishObjectsHandler::Start() {
  if (!envHolderTrans) return;
  envInfos.clear();
  for (vl::Transform* child : envHolderTrans->transform().children()) {
    const glm::vec3 s = child->localScale();
    envInfos.push_back({&child->gameObject(), s.x, s.y, s.z, appearEnvDuration});
  }
  envHolderTrans->SetActive(false);
}

void FinishObjectsHandler::ShowFinishEnvironment() {
  // The finish trigger may fire more than once; later calls would flatten the decorations and
  // start the sale again.
  if (isEnvAppeared) return;
  if (bridgeArenaLocker) bridgeArenaLocker->Lock();
  vl::TweenManager& tweens = vl::TweenSystem::Of(scene());
  for (const EnvInfo& info : envInfos) {
    vl::GameObject* decoration = info.decoration.Get();
    if (!decoration) continue;
    vl::Transform& t = decoration->transform();
    const glm::vec3 target(info.initScaleX, info.initScaleY, info.initScaleZ);
    // Only the height is flattened: a decoration of scale (1, 2, 1) starts at (1, 0, 1) and grows
    // back to (1, 2, 1).
    t.SetLocalScale(glm::vec3(target.x, 0.0f, target.z));
    // The callback holds a reference instead of the raw pointer, so it can tell when the
    // decoration has gone before the tween ends.
    vl::Ref<vl::GameObject> ref(decoration);
    tweens.Scale(t, target, info.appearDuration).OnComplete([ref] {
      if (vl::GameObject* d = ref.Get()) vl::TweenSystem::Of(d->scene()).KillAll(d->transform());
    });
  }
  // Shown after the flattening, so the decorations do not appear at full height first.
  if (envHolderTrans) envHolderTrans->SetActive(true);
  Player* player = CustomLevelHolder::Instance ? CustomLevelHolder::Instance->Player.Get() : nullptr;
  if (PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr)
    shovel->meshParticlesInside = ResourceManager::Get();
  // The shovel is given its source of pieces before the sale zone starts dropping.
  if (ResourceSaleHandle* sale = ResourceSaleHandle::Instance) sale->StartDropping();
  isEnvAppeared = true;
}

VL_REGISTER(FinishObjectsHandler) {
  vl::ComponentClass<BridgeArenaLocker>("BridgeArenaLocker").Field("barrier", &BridgeArenaLocker::barrier);
  vl::Record<EnvInfo>("EnvInfo")
      .Field("decoration", &EnvInfo::decoration)
      .Field("initScaleX", &EnvInfo::initScaleX)
      .Field("initScaleY", &EnvInfo::initScaleY)
      .Field("initScaleZ", &EnvInfo::initScaleZ)
      .Field("appearDuration", &EnvInfo::appearDuration);
  vl::ComponentClass<FinishObjectsHandler>("FinishObjectsHandler")
      .Field("envHolderTrans", &FinishObjectsHandler::envHolderTrans)
      .Field("bridgeArenaLocker", &FinishObjectsHandler::bridgeArenaLocker)
      .Field("appearEnvDuration", &FinishObjectsHandler::appearEnvDuration);
}

}  // namespace game
