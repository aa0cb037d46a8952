/*
 * Turns the configured sound entries into mixer clips and registers the fields those entries are
 * made of. For each entry the spec is validated, synthesised, scaled by its volume and handed to
 * the mixer, and the returned handle goes into the library under the entry's name. SoundPlayer
 * later finds the handle by that name and plays it.
 */
#include "game/ground/sound_config.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/config_check.h"
#include "game/ground/sound_library.h"

namespace game {

void SoundConfig::CheckValues(ConfigCheck& check) {
  // The index goes into the label so that an entry can be found even when its name is empty or
  // repeated; the third entry is labelled "Sounds[2].Volume".
  for (size_t i = 0; i < Sounds.size(); ++i)
    check.Clamp("Sounds[" + std::to_string(i) + "].Volume", Sounds[i].Volume, 0.0f, 1.0f);
}

void BuildSoundLibrary(const SoundConfig& config, vl::AudioMixer& mixer, SoundLibrary& library) {
  for (const SoundEntry& s : config.Sounds) {
    // A problem only produces a warning; the loop goes on to synthesise the clip, so one bad entry
    // does not cost the game its other sounds.
    if (const std::string problem = vl::ValidateSynthSpec(s.Synth); !problem.empty())
      vl::LogWarning("Configs/SoundConfig.json: sound '" + s.Name + "': " + problem);
    vl::AudioClip clip = vl::Synthesize(mixer.SampleRate(), s.Synth, s.Name);
    // The volume is baked into the samples, since SoundPlayer passes only the handle when it
    // plays. A sample of 0.8 at Volume 0.5 becomes 0.4. This has to happen before the clip is
    // moved into the mixer.
    if (s.Volume != 1.0f)
      for (float& sample : clip.samples) sample *= s.Volume;
    // When two entries share a name, the later handle replaces the earlier one in the library,
    // although both clips have been added to the mixer.
    library.Add(s.Name, mixer.AddClip(std::move(clip)));
  }
}

VL_REGISTER(SoundConfig) {
  // These strings are the registered spellings of the enum values and are separate from the C++
  // names, so renaming an enumerator does not change them, while editing a string does.
  vl::RegisterEnum<vl::SynthKind>("SynthKind", {{"tone", vl::SynthKind::Tone},
                                                {"sweep", vl::SynthKind::Sweep},
                                                {"noise", vl::SynthKind::Noise},
                                                {"chord", vl::SynthKind::Chord},
                                                {"arpeggio", vl::SynthKind::Arpeggio},
                                                {"engineHum", vl::SynthKind::EngineHum},
                                                {"music", vl::SynthKind::Music}});
  vl::RegisterEnum<vl::Waveform>("Waveform", {{"sine", vl::Waveform::Sine},
                                              {"triangle", vl::Waveform::Triangle},
                                              {"square", vl::Waveform::Square},
                                              {"saw", vl::Waveform::Saw}});
  vl::Record<vl::Envelope>("Envelope")
      .Field("attack", &vl::Envelope::attack)
      .Field("decay", &vl::Envelope::decay)
      .Field("sustain", &vl::Envelope::sustain)
      .Field("release", &vl::Envelope::release);
  vl::Record<vl::SynthSpec>("SynthSpec")
      .Field("kind", &vl::SynthSpec::kind)
      .Field("wave", &vl::SynthSpec::wave)
      .Field("seconds", &vl::SynthSpec::seconds)
      .Field("frequency", &vl::SynthSpec::frequency)
      .Field("endFrequency", &vl::SynthSpec::endFrequency)
      .Field("gain", &vl::SynthSpec::gain)
      .Field("envelope", &vl::SynthSpec::envelope)
      .Field("lowPassHz", &vl::SynthSpec::lowPassHz)
      .Field("highPassHz", &vl::SynthSpec::highPassHz)
      .Field("notes", &vl::SynthSpec::notes)
      .Field("noteSeconds", &vl::SynthSpec::noteSeconds)
      .Field("roughness", &vl::SynthSpec::roughness)
      .Field("tempoBpm", &vl::SynthSpec::tempoBpm)
      .Field("progression", &vl::SynthSpec::progression)
      .Field("melody", &vl::SynthSpec::melody)
      .Field("loop", &vl::SynthSpec::loop)
      .Field("seed", &vl::SynthSpec::seed);
  vl::Record<SoundEntry>("SoundEntry")
      .Field("Name", &SoundEntry::Name)
      .Field("Synth", &SoundEntry::Synth)
      .Field("Volume", &SoundEntry::Volume);
  vl::Record<SoundConfig>("SoundConfig").Base<ObjectConfig>().Field("Sounds", &SoundConfig::Sounds);
}

}  // namespace game
