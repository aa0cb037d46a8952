#include "engine/core/engine.h"

#include "engine/core/scene.h"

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

}  // namespace vl
