/*
 * Opens a chest on contact, then removes it in two timed phases run by Update. PlayerReachChest
 * pays out and starts the sinking, Update moves the chest down and counts the wait to
 * DestroyChest, and ResetReward cancels either phase and closes the chest again. The phases share
 * sinking_ and destroyIn_: at rest the first is false and the second below zero, and Update then
 * does nothing.
 */
#include "game/meta/chest_with_gold.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/meta/item_spawner.h"
#include "game/meta/level_contents.h"
#include "game/toolkit/animator.h"
#include "game/toolkit/component_registry.h"
#include "game/zones/plot_effects.h"

namespace game {

namespace {
int g_opened = 0;
}
int ChestWithGold::openedCount() { return g_opened; }

void ChestWithGold::PlayerReachChest() {
  ++reachCount_;
  if (IsCollected) return;
  ++g_opened;
  for (const vl::Ref<ItemSpawner>& spawner : itemSpawners)
    if (spawner) spawner->SpawnItems();
  if (Animator* a = animator.Get()) a->Play("Chest_Open");
  SoundPlayer::PlaySoundFx("Chest_Open");
  collectedGaEvent_.OnInvoked();  // the store's flag makes it count once per install
  GoldCollected.Invoke();
  ReplaceChestForDestroy();
  if (!isDoesntCountWhenPick) {
    // The chest opens even without a level, a player or stats; it is then just not added to the
    // level's count.
    const ILevelContents* contents = engine().Get<ILevelContents>();
    Player* player = contents ? contents->CurrentPlayer() : nullptr;
    if (PlayerInfoStats* stats = player ? player->InfoStats.Get() : nullptr) ++stats->curLevelCollectedChestsCount;
  }
  IsCollected = true;
}

void ChestWithGold::ReplaceChestForDestroy() {
  // Moved here, frame by frame, over the mover's duration: a tween with a completion would allocate in play.
  sinkFrom_ = transform().position();
  // World space: a chest at height 5 ends at 3.
  sinkTo_ = sinkFrom_ - glm::vec3(0.0f, kSinkDepth, 0.0f);
  const ProcPosChanger* mover = procPosChanger.Get();
  sinkDuration_ = mover ? mover->replaceDuration : 0.0f;
  sinkTime_ = 0.0f;
  sinking_ = true;
  destroyIn_ = -1.0f;
}

void ChestWithGold::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (sinking_) {
    sinkTime_ += dt;
    // Share of the way done, capped at 1 so that a long frame cannot carry the chest too deep.
    // After 0.3 s of a 0.5 s move it is 0.6, which is 1.2 m down. A duration of 0 is split off
    // because it cannot be divided by, and finishes the move in one Update.
    const float p = sinkDuration_ > 0.0f ? std::min(sinkTime_ / sinkDuration_, 1.0f) : 1.0f;
    transform().SetPosition(sinkFrom_ + (sinkTo_ - sinkFrom_) * p);
    if (p >= 1.0f) {
      sinking_ = false;
      destroyIn_ = kDestroyDelay;
    }
    return;
  }
  if (destroyIn_ < 0.0f) return;
  destroyIn_ -= dt;
  if (destroyIn_ > 0.0f) return;
  // Set below zero before the call, so that a chest which is only hidden does not count down again
  // once it is shown.
  destroyIn_ = -1.0f;
  DestroyChest();
}

void ChestWithGold::DestroyChest() {
  if (keepForReuse_)
    gameObject().SetActive(false);
  else
    scene().Destroy(gameObject());
}

void ChestWithGold::ResetReward() {
  // Both phases are cancelled first; a half-sunk chest would otherwise be moved down again by the
  // next Update.
  destroyIn_ = -1.0f;
  sinking_ = false;
  for (const vl::Ref<ItemSpawner>& spawner : itemSpawners)
    if (spawner) spawner->ResetItems();
  transform().SetLocalPosition(standPosition_);
  IsCollected = false;
  gameObject().SetActive(true);
  if (Animator* a = animator.Get()) a->Play("Chest_Close");
}

void ChestWithGold::Awake() {
  standPosition_ = transform().localPosition();
  ComponentRegistry<ChestWithGold>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void ChestWithGold::OnDestroy() {
  ComponentRegistry<ChestWithGold>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(ChestWithGold) {
  vl::ComponentClass<ChestWithGold>("ChestWithGold")
      .Field("animator", &ChestWithGold::animator)
      .Field("itemSpawners", &ChestWithGold::itemSpawners)
      .Field("procPosChanger", &ChestWithGold::procPosChanger)
      .Field("isHiddenOnStart", &ChestWithGold::isHiddenOnStart)
      .Field("isDoesntCountWhenPick", &ChestWithGold::isDoesntCountWhenPick);
}

}  // namespace game
