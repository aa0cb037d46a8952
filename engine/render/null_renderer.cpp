/*
 * Frees what is left while this class's overrides can still be reached, and refuses frame
 * readback.
 */
#include "engine/render/null_renderer.h"

namespace vl {

NullRenderer::~NullRenderer() { DestroyAllResources(); }

bool NullRenderer::ReadLastFrame(Image&) { return false; }

}  // namespace vl
