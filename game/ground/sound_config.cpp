/*
 * Bounds the numbers of the sound list when the asset is read, and registers the names by which
 * the data describes sounds. The records nest: the config holds containers, a container holds
 * clips, and a clip carries a synth description with its own envelope.
 */
#include "game/ground/sound_config.h"

#include "engine/core/registry.h"
#include "game/ground/config_check.h"

namespace game {

void SoundConfig::CheckValues(ConfigCheck& check) {
  for (size_t i = 0; i < SoundsList.size(); ++i)
  {
    // The label carries the entry's index, so a report points at the exact value: the third
    // sound's volume is "SoundsList[2].Volume". A volume of 1.5 is brought down to 1.
    check.Clamp("SoundsList[" + std::to_string(i) + "].Volume", SoundsList[i].Volume, 0.0f, 1.0f);
    // A negative gap becomes 0 and a gap above 10 becomes 10.
    check.Clamp("SoundsList[" + std::to_string(i) + "].MinGap", SoundsList[i].MinGap, 0.0f, 10.0f);
  }
}

VL_REGISTER(SoundConfig) {
  // The strings are the spellings used in the data, separate from the C++ names: changing one here
  // means changing the assets that use it, while an enumerator can be renamed freely.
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
  // The kind and wave fields take the enum spellings registered above, and envelope is read as the
  // nested record.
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
  vl::Record<SoundClipEntry>("SoundClipEntry")
      .Field("Name", &SoundClipEntry::Name)
      .Field("File", &SoundClipEntry::File)
      .Field("Synth", &SoundClipEntry::Synth);
  vl::Record<SoundContainer>("SoundContainer")
      .Field("Key", &SoundContainer::Key)
      .Field("Volume", &SoundContainer::Volume)
      .Field("clips", &SoundContainer::clips)
      .Field("MinGap", &SoundContainer::MinGap);
  // Base ties the record to ObjectConfig, the type whose CheckValues this class overrides.
  vl::Record<SoundConfig>("SoundConfig").Base<ObjectConfig>().Field("SoundsList", &SoundConfig::SoundsList);
}

}  // namespace game
