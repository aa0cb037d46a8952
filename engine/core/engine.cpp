/*
 * Chains engines through previous_: creating one makes it the current instance, and destroying the
 * current one brings back the engine that was current before it.
 */
#include "engine/core/engine.h"

#include "engine/core/scene.h"
#include "engine/time/wall_clock.h"

namespace vl {
namespace {
Engine* g_instance = nullptr;
}

Engine::Engine() : wallClock_(std::make_unique<SystemWallClock>()), scenes_(*this), previous_(g_instance) {
  g_instance = this;
}

Engine::~Engine() {
  scenes_.UnloadAll();  // scenes go before the services their components use
  if (g_instance == this) g_instance = previous_;
}

Engine* Engine::Instance() { return g_instance; }

void Engine::SetWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }

}  // namespace vl
