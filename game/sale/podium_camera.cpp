/*
 * Starts the shared camera pointer out empty, until an implementation publishes itself.
 */
#include "game/sale/podium_camera.h"

namespace game {

IPodiumCamera* IPodiumCamera::Instance = nullptr;

}  // namespace game
