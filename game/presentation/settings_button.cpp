/*
 * Connects a button's click to Press, which asks the game screen for the settings unless there is
 * no screen or a popup is already on top.
 */
#include "game/presentation/settings_button.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/presentation/game_screen.h"

namespace game {

void SettingsButton::Awake() {
  // A button set in the field wins; with neither that nor one on this object, the component stays
  // idle.
  if (!button) button = gameObject().GetComponent<vl::UiButton>();
  if (button) button->onClick.AddListener([this] { Press(); });
}

void SettingsButton::Press() {
  GameScreen* screen = GameScreen::Instance;
  if (!screen || screen->TopPopup()) return;
  screen->Settings();
}

VL_REGISTER(SettingsButton) {
  vl::ComponentClass<SettingsButton>("SettingsButton").Field("button", &SettingsButton::button);
}

}  // namespace game
