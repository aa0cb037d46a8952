/*
 * Builds the fatal message out of ordinary UI objects: a root with its own canvas and a full-size
 * cover, and under it the message text and the Exit button. Each call adds another panel, so the
 * caller keeps track of whether one is up.
 */
#include "engine/app/fatal_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace vl {

GameObject& ShowFatalPanel(Scene& scene, std::string_view message, std::function<void()> onExit) {
  GameObject& root = scene.CreateGameObject("FatalMessage");
  root.AddComponent<UiCanvas>().sortingOrder = kFatalPanelSortingOrder;
  root.AddComponent<UiRect>().StretchToParent();
  auto& cover = root.AddComponent<UiImage>();
  // Alpha 1 makes the cover opaque, so the scene beneath doesn't show through.
  cover.color = {0.08f, 0.08f, 0.1f, 1.0f};
  cover.raycastTarget = true;  // nothing beneath takes a click any more

  GameObject& text = scene.CreateGameObject("Message", &root.transform());
  text.AddComponent<UiRect>().PlaceAt({0.5f, 0.4f}, {1000.0f, 300.0f});
  auto& label = text.AddComponent<UiText>();
  // Copied, because the view's characters may not outlive this call while the label stays up.
  label.text = std::string(message);
  label.fontSize = 32.0f;
  label.color = {1.0f, 1.0f, 1.0f, 1.0f};

  GameObject& exit = scene.CreateGameObject("Exit", &root.transform());
  exit.AddComponent<UiRect>().PlaceAt({0.5f, 0.75f}, {280.0f, 90.0f});
  auto& button = exit.AddComponent<UiButton>();
  button.label = "Exit";
  button.labelSize = 40.0f;
  button.normalColor = {0.78f, 0.35f, 0.29f, 1.0f};
  button.labelColor = {1.0f, 1.0f, 1.0f, 1.0f};
  button.rounding = 18.0f;
  button.onClick.AddListener(std::move(onExit));
  return root;
}

}  // namespace vl
