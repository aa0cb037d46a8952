#include "game/zones/zone_sand_generator_handler.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(ZoneSandGeneratorHandler) {
  vl::ComponentClass<ZoneSandGeneratorHandler>("ZoneSandGeneratorHandler");
}

}  // namespace game
