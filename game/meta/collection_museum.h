#pragma once
// CollectionMuseum: the level's museum of collections (podiums of collection items). The level registry
// finds it, active or not; the museum view, its podiums and tabs come with the collections.
#include "engine/core/component.h"

namespace game {

class CollectionMuseum : public vl::Component {};

}  // namespace game
