#include "game/digging/destroyable_objects.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/presentation/sound_player.h"
#include "game/toolkit/component_registry.h"

namespace game {

void DestroyableWithParticles::DestroyWithParticles(bool mute) {
  if (gameObject().isDestroyRequested()) return;
  if (!mute) SoundPlayer::PlayOneShot("Destroy_Props");
  scene().Destroy(gameObject());
}

void DestroyableWithParticles::Awake() {
  ComponentRegistry<DestroyableWithParticles>::Register(gameObject(), this);
}
void DestroyableWithParticles::OnDestroy() {
  ComponentRegistry<DestroyableWithParticles>::Unregister(gameObject(), this);
}

bool DestroyableExploseAparts::HasParts() const {
  const vl::GameObject* holder = explosePartsHolder.Get();
  return holder && holder->transform().childCount() > 0;
}

void DestroyableExploseAparts::DestroyAndExploseInnerParts() {
  if (exploded_ || gameObject().isDestroyRequested()) return;
  exploded_ = true;
  scene().Destroy(gameObject());
}

void DestroyableExploseAparts::Awake() {
  ComponentRegistry<DestroyableExploseAparts>::Register(gameObject(), this);
}
void DestroyableExploseAparts::OnDestroy() {
  ComponentRegistry<DestroyableExploseAparts>::Unregister(gameObject(), this);
}

VL_REGISTER(DestroyableObjects) {
  vl::ComponentClass<DestroyableWithParticles>("DestroyableWithParticles")
      .Field("isNeedAutodestroyByCollision", &DestroyableWithParticles::isNeedAutodestroyByCollision)
      .Field("isNeedVibrateOnDestroy", &DestroyableWithParticles::isNeedVibrateOnDestroy);
  vl::ComponentClass<DestroyableExploseAparts>("DestroyableExploseAparts")
      .Field("explosePartsHolder", &DestroyableExploseAparts::explosePartsHolder);
}

}  // namespace game
