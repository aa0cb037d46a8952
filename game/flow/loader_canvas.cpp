/*
 * Holds the shared pointer to the cover and registers the component, which has no fields to fill.
 */
#include "game/flow/loader_canvas.h"

#include "engine/core/registry.h"

namespace game {

LoaderCanvas* LoaderCanvas::Instance = nullptr;

VL_REGISTER(LoaderCanvas) { vl::ComponentClass<LoaderCanvas>("LoaderCanvas"); }

}  // namespace game
