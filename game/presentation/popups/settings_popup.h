#pragma once
// SettingsPopup: three switches, sound, music and haptics, through the sound and vibration facades: each
// choice is heard (or felt) at once and stored at once (an int, 1 on, 0 off: "Sound_Enabled",
// "Music_Enabled", "Vibration.enabled"), so it survives a restart.
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "game/presentation/popup.h"

namespace game {

class SettingsPopup : public Popup {
 public:
  vl::Ref<vl::UiButton> _soundToggle, _musicToggle, _vibrationToggle;
  vl::Ref<vl::UiButton> closeButton;

  static bool SoundEnabled();
  static bool MusicEnabled();
  static bool VibrationEnabled();
  static void SetSoundEnabled(bool on);
  static void SetMusicEnabled(bool on);
  static void SetVibrationEnabled(bool on);

  bool Reusable() const override { return true; }
  void OnAwake() override;
  void OnStart() override;
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();

 private:
  void Show();  // labels and colours from the stored settings
};

}  // namespace game
