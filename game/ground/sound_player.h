#pragma once
// SoundPlayer: the facade gameplay calls for its named sounds ("Click", "Cut_Sand", ...), over the
// SoundSystem in use (sound_system.h). Without a system every call does nothing (PlayCoroSoundFX still
// runs its end action), so tests and tools run silent; the name "-" stands for no sound.
//
// The settings popup calls SetSoundEnabled and SetMusicEnabled: the choice is stored ("Sound_Enabled",
// "Music_Enabled") and heard at once.
//
// Every request is counted by name, also without a system, for the report and for tests. Counting never
// allocates: the names live in a fixed table of 128.
#include <functional>
#include <string_view>

namespace game {

class SoundSystem;
struct SoundSystemContainer;

class SoundPlayer {
 public:
  static void Initialize(SoundSystem* system);  // the system in use, or null
  static SoundSystem* soundSystem();

  static void PlaySoundFx(std::string_view name);
  static void PlayLoopFX(std::string_view name);
  static void StopLoopFX(std::string_view name);
  static bool IsLooping(std::string_view name);
  static void PlayCoroSoundFX(std::string_view name, std::function<void()> endAction);
  static void PlayNotRepeatSoundFx(std::string_view name);
  static void PlayNotPlaying(std::string_view name);
  // A random container of the name (its volume and clips), or null without a system or for an unknown name.
  static const SoundSystemContainer* getContainer(std::string_view name);

  // The settings: stored at once (also without a system, when a preferences store is there).
  static void SetSoundEnabled(bool on);
  static void SetMusicEnabled(bool on);
  static bool SoundEnabled();  // the stored settings, default on
  static bool MusicEnabled();
  static void InvokeEvents();  // UpdateMusic, then UpdateSound: the old mute keys are read again

  // ---- Counts -------------------------------------------------------------------------------------------
  static int playedCount(std::string_view name);  // one-shots asked for since start
  static int loopsStarted();                      // loops that began (a running key asked again: not)
  static void ForEachPlayed(const std::function<void(std::string_view name, int count)>& visit);
  static void ResetCountsForTests();
};

}  // namespace game
