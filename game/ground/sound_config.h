#pragma once
// SoundConfig: every named sound of the game. A name has one or more containers (a volume and a set of
// clips); a play picks a random container of the name and a random clip of it. Clips are synthesised from a
// description (the game ships no recordings) or read from a WAV file under the data folder.
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "game/ground/object_config.h"

namespace game {

struct SoundClipEntry {
  std::string Name;  // for PlayNotRepeatSoundFx and the log; "" reads as the sound's key and its place
  std::string File;  // a WAV file relative to the data folder ("Sounds/dig.wav"); "" = synthesised
  vl::SynthSpec Synth;
};

struct SoundContainer {
  std::string Key;   // the sound's name: "Click", "Cut_Sand", "BackgroundMusic", ...
  float Volume = 1;  // 0..1
  std::vector<SoundClipEntry> clips;
  // Seconds between two starts of its one-shots at least (0: none). A sale of forty units rings a few
  // coins, not forty at once.
  float MinGap = 0;
};

class SoundConfig : public ObjectConfig {
 public:
  std::vector<SoundContainer> SoundsList;
  void CheckValues(ConfigCheck& check) override;  // each Volume within 0..1
};

}  // namespace game
