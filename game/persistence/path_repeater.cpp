#include "game/persistence/path_repeater.h"

namespace game {

bool PathRepeater::Repeated = true;

}  // namespace game
