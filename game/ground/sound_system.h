#pragma once
// SoundSystem: the game's named sounds on the engine's mixer. Built once at start from the sound
// configuration; SoundPlayer (sound_player.h) is the facade gameplay calls.
//
// - One-shots play on pooled voices of the mixer and end themselves. With sound off none is started.
// - Loops run by key ("Cut_Sand", "Engine") until stopped; a key loops at most once.
// - "Sound_Enabled" (default 1) drives the mixer's master volume (0 dB on, -80 dB off); "Music_Enabled"
//   (default 1) mutes or unmutes the music. Both are stored and act at once, on sounds already playing.
// - The music is one random clip of "BackgroundMusic", looping on the mixer's music group.
//
// Clips may be described but not made (MakeClips false: a headless run that nobody hears): every operation
// then keeps its bookkeeping (loops by key, counts) and the mixer plays nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/clip_cache.h"
#include "engine/core/random_stream.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/sound_config.h"

namespace game {

// A clip of a container: made (handle), described but not made (handle 0), or left out at load.
struct SoundSystemClip {
  std::string name;
  vl::ClipHandle handle;
  double seconds = 0.0;
  bool usable = false;
};

// One container of a sound's name, as loaded.
struct SoundSystemContainer {
  std::string key;
  float volume = 1.0f;
  float minGap = 0.0f;      // seconds between one-shot starts at least
  double lastStart = -1e9;  // unscaled seconds of the last one-shot started
  std::vector<SoundSystemClip> clips;
};

class SoundSystem {
 public:
  static constexpr const char* SoundPrefsKey = "Sound_Enabled";
  static constexpr const char* MusicPrefsKey = "Music_Enabled";
  static constexpr std::string_view kMusicKey = "BackgroundMusic";
  static constexpr std::string_view kNoSound = "-";

  using Clip = SoundSystemClip;
  using Container = SoundSystemContainer;
  // Makes the samples of one clip, or nothing (it is then left out, said once by the caller).
  using ClipMaker = std::function<std::optional<vl::AudioClip>(const SoundClipEntry&, std::string_view name,
                                                               std::string& error)>;

  // mixer may be null (tests, tools): everything still works, silently.
  explicit SoundSystem(vl::AudioMixer* mixer);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Reads the two settings (storing 1 where absent) and applies them, then builds the name map from the
  // configuration. makeClip null: clips are described but not made.
  void Load(const SoundConfig& config, const ClipMaker& makeClip);
  bool IsInit() const { return isInit_; }

  // ---- Plays --------------------------------------------------------------------------------------------
  vl::SoundHandle PlaySoundFx(std::string_view name);
  vl::SoundHandle PlaySoundFx(const Clip& clip, float volume);
  // True when a new loop started under the key. Music loops (group Music) follow the music setting.
  bool PlayLoopFx(std::string_view name, vl::AudioGroup group = vl::AudioGroup::Effects);
  void StopLoop(std::string_view key);
  bool IsLooping(std::string_view key) const;
  void SetLoopVolume(std::string_view key, float volume);  // 0..1, times the container's volume
  void SetLoopPitch(std::string_view key, float pitch);
  // endAction runs once the clip has played (checked by Update each frame), or at once when nothing plays.
  void PlayEndAction(std::string_view name, std::function<void()> endAction);
  void PlayNotRepeatSoundFx(std::string_view name);  // never the same clip twice running, across restarts
  void PLayNotPlaying(std::string_view name);        // not while the name's last clip still plays
  Container* GetContainer(std::string_view name);  // a random container of the name; null if none

  // ---- Music --------------------------------------------------------------------------------------------
  void PlayMusic();  // a random "BackgroundMusic" clip, looping; nothing if it already plays
  void StopMusic();
  // Music by key beside the background music (a level's own theme): a loop on the music group.
  void PlayMusic(std::string_view key) { PlayLoopFx(key, vl::AudioGroup::Music); }
  void StopMusic(std::string_view key) { StopLoop(key); }
  void ClearSounds();  // every keyed loop stops
  bool MusicPlaying() const { return musicStarted_; }

  // ---- Settings -----------------------------------------------------------------------------------------
  void SetSoundEnabled(bool on);
  void SetMusicEnabled(bool on);
  bool SoundEnabledPersistent() const;
  bool MusicEnabledPersistent() const;
  // Re-reads the mute keys no game code writes ("SoundState", "MusicState", "music_enabled"; default 1).
  void UpdateMutes();
  static CallbackList<bool>& SoundStateUpdated();
  static CallbackList<bool>& MusicStateUpdated();

  void Update();  // once per frame: end actions of finished clips

  int loopsStarted() const { return loopsStarted_; }
  const std::vector<Container>* Containers(std::string_view name) const;
  std::vector<Container>* Containers(std::string_view name);

 private:
  struct Loop {
    std::string key;
    vl::SoundHandle handle;
    float volume = 1.0f;  // the container's
    bool active = false;
  };
  struct LastPlay {
    std::string name;
    const Clip* clip = nullptr;
    vl::SoundHandle handle;
  };
  struct EndAction {
    vl::SoundHandle handle;
    std::function<void()> action;
  };

  const Clip* PickClip(std::string_view name, float& volume, Container** from = nullptr);
  bool GapAllows(Container& container);  // and takes the start
  Loop* FindLoop(std::string_view key);
  const Loop* FindLoop(std::string_view key) const;
  void WarnUnknown(std::string_view name);

  vl::AudioMixer* mixer_;
  std::map<std::string, std::vector<Container>, std::less<>> nameToSoundList_;
  std::vector<Loop> fxLoop_;
  std::vector<LastPlay> playingClips_;
  std::vector<EndAction> endActions_;
  std::vector<std::string> warned_;  // names said to have no clips, once each
  vl::RandomStream rng_;
  vl::SoundHandle music_;
  bool musicStarted_ = false;
  bool isInit_ = false;
  int loopsStarted_ = 0;
};

// The samples of one configured clip at sampleRate: its WAV file (under dataRoot), else its synthesis,
// through cache when there is one. Nothing, with error, for a file that does not decode.
std::optional<vl::AudioClip> MakeSoundClip(const SoundClipEntry& entry, std::string_view name, int sampleRate,
                                           const std::filesystem::path& dataRoot, vl::ClipCache* cache,
                                           std::string& error);

}  // namespace game
