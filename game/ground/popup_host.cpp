/*
 * Finds the popup screen by interface, so callers need no screen type.
 */
#include "game/ground/popup_host.h"

#include "engine/core/scene.h"

namespace game {

IPopupHost* FindPopupHost(const vl::Scene& scene) { return scene.FindObjectOfType<IPopupHost>(); }

}  // namespace game
