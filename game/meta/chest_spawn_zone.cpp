/*
 * Brings an existing chest to its appearance point when the player enters the collect trigger,
 * which passes the contact on to its zone. Nothing is instantiated here, and each further entry
 * sends the chest there again.
 */
#include "game/meta/chest_spawn_zone.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/meta/chest_with_gold.h"
#include "game/zones/plot_effects.h"

namespace game {

void ChestSpawnZone::SpawnChest() {
  ChestWithGold* chest = chestWithGold.Get();
  // With no chest to move, the zone removes its own object.
  if (!chest) {
    scene().Destroy(gameObject());
    return;
  }
  // World position; without a marker the zone's own place is used.
  const glm::vec3 to = chestAppearPosTrans ? chestAppearPosTrans->transform().position() : transform().position();
  // A chest without a mover jumps there at once.
  if (ProcPosChanger* mover = chest->procPosChanger.Get())
    mover->ReplaceSmoothlyTo(to, {}, 0.0f, false);
  else
    chest->transform().SetPosition(to);
}

void ChestSpawnZoneCollectTrigger::OnTriggerEnter(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player"))
    if (ChestSpawnZone* zone = chestSpawnZone.Get()) zone->SpawnChest();
}

VL_REGISTER(ChestSpawnZone) {
  vl::ComponentClass<ChestSpawnZone>("ChestSpawnZone")
      .Field("chestWithGold", &ChestSpawnZone::chestWithGold)
      .Field("chestAppearPosTrans", &ChestSpawnZone::chestAppearPosTrans)
      .Field("isOpenChestWhenSpawn", &ChestSpawnZone::isOpenChestWhenSpawn);
  vl::ComponentClass<ChestSpawnZoneCollectTrigger>("ChestSpawnZoneCollectTrigger")
      .Field("chestSpawnZone", &ChestSpawnZoneCollectTrigger::chestSpawnZone);
}

}  // namespace game
