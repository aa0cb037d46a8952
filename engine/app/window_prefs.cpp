#include "engine/app/window_prefs.h"

#include "engine/storage/preferences_store.h"

namespace vl {
namespace {

constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kFullscreen = "WindowFullscreen";

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const PreferencesStore& store) {
  if (!store.HasKey(kWidth) || !store.HasKey(kHeight)) return std::nullopt;
  WindowPlacement placement;
  placement.size = {store.GetInt(kWidth), store.GetInt(kHeight)};
  if (placement.size.x <= 0 || placement.size.y <= 0) return std::nullopt;
  if (store.HasKey(kX) && store.HasKey(kY)) placement.position = glm::ivec2{store.GetInt(kX), store.GetInt(kY)};
  placement.fullscreen = store.GetInt(kFullscreen) != 0;
  return placement;
}

void SaveWindowPlacement(PreferencesStore& store, const WindowPlacement& placement) {
  if (placement.position) {
    store.SetInt(kX, placement.position->x);
    store.SetInt(kY, placement.position->y);
  } else {
    store.DeleteKey(kX);
    store.DeleteKey(kY);
  }
  store.SetInt(kWidth, placement.size.x);
  store.SetInt(kHeight, placement.size.y);
  store.SetInt(kFullscreen, placement.fullscreen ? 1 : 0);
}

}  // namespace vl
