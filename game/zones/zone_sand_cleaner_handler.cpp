#include "game/zones/zone_sand_cleaner_handler.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(ZoneSandCleanerHandler) { vl::ComponentClass<ZoneSandCleanerHandler>("ZoneSandCleanerHandler"); }

}  // namespace game
