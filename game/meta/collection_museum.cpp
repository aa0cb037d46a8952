/*
 * Registers the museum component by name, with no fields to load.
 */
#include "game/meta/collection_museum.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(CollectionMuseum) { vl::ComponentClass<CollectionMuseum>("CollectionMuseum"); }

}  // namespace game
