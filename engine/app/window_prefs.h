#pragma once
// The window's placement in the preferences store, under "WindowX", "WindowY" (the top-left corner, kept
// only for a window that was placed), "WindowWidth", "WindowHeight" (the windowed size) and
// "WindowFullscreen" (1 or 0). Written when the window loses focus and at exit; read at start and fitted to
// the displays there are then.
#include <optional>

#include "engine/render/window_placement.h"

namespace vl {

class PreferencesStore;

// Empty when no size was ever stored (a first run) or the stored one is not a size.
std::optional<WindowPlacement> LoadWindowPlacement(const PreferencesStore& store);
void SaveWindowPlacement(PreferencesStore& store, const WindowPlacement& placement);

}  // namespace vl
