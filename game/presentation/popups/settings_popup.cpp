/*
 * Flips the sound, music and haptics settings and shows their state on the three buttons. A click
 * goes through a toggle, which reads the current setting, stores its opposite through a static
 * setter and then has Show redraw all three switches. The popup keeps no copy of the settings:
 * each redraw reads them again, so the labels follow what is stored. The static getters and
 * setters need no popup, so other code can use them too.
 */
#include "game/presentation/popups/settings_popup.h"

#include <string>

#include "engine/core/registry.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

constexpr glm::vec4 kOnColor{0.298f, 0.686f, 0.314f, 1.0f};   // the game's green
constexpr glm::vec4 kOffColor{0.545f, 0.490f, 0.420f, 1.0f};  // a muted sand brown

// Sets both the label and the colour, for example "Sound: ON" on green. A button that isn't
// assigned is passed over.
void ShowSwitch(const vl::Ref<vl::UiButton>& button, std::string_view what, bool on) {
  if (!button) return;
  button->label = std::string(what) + (on ? ": ON" : ": OFF");
  button->normalColor = on ? kOnColor : kOffColor;
}

}  // namespace

bool SettingsPopup::SoundEnabled() { return SoundPlayer::SoundEnabled(); }
bool SettingsPopup::MusicEnabled() { return SoundPlayer::MusicEnabled(); }
// Haptics count as on until the player chooses, since a missing key reads as 1. Any stored value
// other than 1 reads as off.
bool SettingsPopup::VibrationEnabled() { return Prefs().GetInt(VibrationManager::PrefsKey, 1) == 1; }

// The facades store the keys and act at once; the commit makes a deliberate choice outlive a crash.
void SettingsPopup::SetSoundEnabled(bool on) {
  SoundPlayer::SetSoundEnabled(on);
  Prefs().Save();
}
void SettingsPopup::SetMusicEnabled(bool on) {
  SoundPlayer::SetMusicEnabled(on);
  Prefs().Save();
}
void SettingsPopup::SetVibrationEnabled(bool on) {
  VibrationManager::SetActive(on);
  Prefs().Save();
}

void SettingsPopup::OnAwake() {
  if (_soundToggle) _soundToggle->onClick.AddListener([this] { ToggleSound(); });
  if (_musicToggle) _musicToggle->onClick.AddListener([this] { ToggleMusic(); });
  if (_vibrationToggle) _vibrationToggle->onClick.AddListener([this] { ToggleVibration(); });
  if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

void SettingsPopup::OnStart() { Show(); }

void SettingsPopup::ToggleSound() {
  SetSoundEnabled(!SoundEnabled());
  Show();
  // The click is asked for after the change, so it plays under the new setting.
  SoundPlayer::PlaySoundFx("Click");
}

void SettingsPopup::ToggleMusic() {
  SetMusicEnabled(!MusicEnabled());
  Show();
  SoundPlayer::PlaySoundFx("Click");
}

void SettingsPopup::ToggleVibration() {
  SetVibrationEnabled(!VibrationEnabled());
  Show();
  SoundPlayer::PlaySoundFx("Click");
}

void SettingsPopup::Show() {
  ShowSwitch(_soundToggle, "Sound", SoundEnabled());
  ShowSwitch(_musicToggle, "Music", MusicEnabled());
  ShowSwitch(_vibrationToggle, "Haptics", VibrationEnabled());
}

VL_REGISTER(SettingsPopup) {
  vl::ComponentClass<SettingsPopup>("SettingsPopup")
      .Base<Popup>()
      .Field("_soundToggle", &SettingsPopup::_soundToggle)
      .Field("_musicToggle", &SettingsPopup::_musicToggle)
      .Field("_vibrationToggle", &SettingsPopup::_vibrationToggle)
      .Field("closeButton", &SettingsPopup::closeButton);
}

}  // namespace game
