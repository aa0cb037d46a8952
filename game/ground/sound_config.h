#pragma once
// SoundConfig: every named sound of the game as a synthesised clip, so the game ships no audio files.
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"
#include "game/ground/object_config.h"

namespace game {

struct SoundEntry {
  std::string Name;  // "Click", "Win", ...
  vl::SynthSpec Synth;
  float Volume = 1;  // 0..1
};

class SoundConfig : public ObjectConfig {
 public:
  std::vector<SoundEntry> Sounds;
  void CheckValues(ConfigCheck& check) override;  // each Volume within 0..1
};

class SoundLibrary;
// Synthesises every configured sound into the mixer and names it in the library. Bad specs are reported
// with the sound's name and still give a clip (clamped values).
void BuildSoundLibrary(const SoundConfig& config, vl::AudioMixer& mixer, SoundLibrary& library);

}  // namespace game
