/*
 * Registers the spawner component, with its template as the one field to load.
 */
#include "game/meta/item_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace game {

VL_REGISTER(ItemSpawner) {
  vl::ComponentClass<ItemSpawner>("ItemSpawner").Field("spawnTemplate", &ItemSpawner::spawnTemplate);
}

}  // namespace game
