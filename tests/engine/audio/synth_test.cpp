/*
 * Measures synthesised clips instead of comparing them with stored audio: zero crossings stand for
 * pitch, steps between neighbours and DFT power for the colour of noise, and the peak for gain.
 * The first tests call the Synth generators directly or go through Synthesize with a SynthSpec.
 * The SynthSpecs tests cover validation and the names of kinds and waveforms. Validation and
 * synthesis are separate there: a spec that is rejected with a message must still yield a finite,
 * bounded clip.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vl {
namespace {

constexpr int kRate = 48000;

float Peak(const AudioClip& c) {
  float peak = 0.0f;
  for (float v : c.samples) peak = std::max(peak, std::abs(v));
  return peak;
}

// The ASSERT macros return from this helper only, so the calling test goes on after a failure
// here. The peak must match the gain from both sides: a clip that is too quiet fails just as a
// loud one does.
void ExpectWellFormed(const AudioClip& c, float gain) {
  ASSERT_FALSE(c.samples.empty());
  for (size_t i = 0; i < c.samples.size(); ++i) {
    ASSERT_TRUE(std::isfinite(c.samples[i])) << "sample " << i;
    ASSERT_LE(std::abs(c.samples[i]), 1.0f) << "sample " << i;
  }
  EXPECT_NEAR(Peak(c), gain, 1e-5f) << "normalised to its gain";
}

// Counts sign changes between neighbours within [from, to), with zero taken as positive. A
// periodic wave that crosses twice per cycle therefore has a frequency of n / 2 divided by the
// window's seconds. Callers pick a window that leaves out the fades at both ends.
int ZeroCrossings(const std::vector<float>& x, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
  return n;
}

// How rough a signal is: mean squared step between neighbours over mean square. White noise ~2, a low tone
// ~0.
double Roughness(const std::vector<float>& x) {
  // For independent samples with zero mean, the expected squared step is twice the mean square,
  // which is where the 2 for white noise comes from. The sum of squares is the divisor, so the
  // signal must not be silent.
  double steps = 0.0, energy = 0.0;
  for (size_t i = 1; i < x.size(); ++i) {
    steps += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    energy += x[i] * x[i];
  }
  return steps / energy;
}

// Holds a factory rather than a finished clip, so synthesis runs inside the loop, under the trace
// that names the case.
struct LengthCase {
  const char* name;
  std::function<AudioClip()> make;
  int frames;
  float gain;
};

TEST(Synth, ClipsHaveTheRequestedLengthAndStayWithinTheirGain) {
  const float triad[] = {0, 4, 7};
  const float run[] = {0, 4, 7, 12};
  MusicLoopDef music;
  music.tempoBpm = 120;  // a beat is 0.5 s: 4 bars are 8 s
  // Frame counts are exact. 0.2 s is 9600 frames at 48 kHz and 8820 at 44.1 kHz; an arpeggio of
  // four notes of 0.08 s has 4 * 3840. Music has 4 bars of 4 beats, with 24000 frames to a beat at
  // 120 bpm. Cases that give no gain expect the defaults, 0.5 for the sounds and 0.35 for music.
  // The lambdas that capture by reference use the locals above, which outlive the loop.
  const LengthCase cases[] = {
      {"tone", [] { return Synth::Tone(kRate, 660, 0.2f); }, 9600, 0.5f},
      {"tone at 44.1 kHz",
       [] {
         return Synth::Tone(44100, 660, 0.2f, {Waveform::Square, {}, 0.8f});
       },
       8820, 0.8f},
      {"sweep",
       [] {
         return Synth::Sweep(kRate, 900, 200, 0.5f, {Waveform::Saw, {}, 0.3f});
       },
       24000, 0.3f},
      {"noise", [] { return Synth::Noise(kRate, 0.1f, 3000, 200); }, 4800, 0.5f},
      {"chord",
       [&] {
         return Synth::Chord(kRate, 330, triad, 0.3f, {Waveform::Triangle, {}, 0.7f});
       },
       14400, 0.7f},
      {"arpeggio", [&] { return Synth::Arpeggio(kRate, 440, run, 0.08f); }, 4 * 3840, 0.5f},
      {"engine hum", [] { return Synth::EngineHum(kRate, 55, 1.0f); }, 48000, 0.5f},
      {"music", [&] { return Synth::MusicLoop(kRate, music); }, 4 * 4 * 24000, 0.35f},
      {"music at 44.1 kHz", [&] { return Synth::MusicLoop(44100, music); }, 4 * 4 * 22050, 0.35f},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip clip = c.make();
    EXPECT_EQ(clip.Frames(), c.frames);
    ExpectWellFormed(clip, c.gain);
  }
}

TEST(Synth, EveryWaveformSoundsAtItsFrequency) {
  for (Waveform wave : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
    SCOPED_TRACE(NameOf(wave));
    // The short fades and full sustain keep the level steady through the measured window, 0.1 s to
    // 0.9 s. 440 Hz over 0.8 s should give 704 crossings; the tolerance of 4 covers where the
    // window cuts the wave.
    const AudioClip clip = Synth::Tone(kRate, 440, 1.0f, {wave, {0.01f, 0.0f, 1.0f, 0.01f}, 0.5f});
    ExpectWellFormed(clip, 0.5f);
    EXPECT_NEAR(ZeroCrossings(clip.samples, 4800, 43200), 2 * 440 * 0.8, 4);  // two per cycle over 0.8 s
  }
}

TEST(Synth, ASweepGlidesFromItsStartToItsEndFrequency) {
  const AudioClip clip = Synth::Sweep(kRate, 200, 1600, 1.0f, {Waveform::Sine, {0.01f, 0, 1, 0.01f}, 0.5f});
  // The quoted ranges follow a glide by equal ratios: 200 * 8^0.1 is about 246 Hz after 0.1 s. A
  // linear glide would average about 277 Hz in this window and fail the early check, which accepts
  // 197 to 247 Hz.
  const int early = ZeroCrossings(clip.samples, 480, 4800);    // 0.01-0.1 s, about 200-246 Hz
  const int late = ZeroCrossings(clip.samples, 43200, 47520);  // 0.9-0.99 s, about 1300-1580 Hz
  // Crossings divided by the 0.09 s window and by two per cycle give Hz: 40 crossings are about
  // 222 Hz.
  EXPECT_NEAR(early / 0.09 / 2, 222, 25);
  EXPECT_NEAR(late / 0.09 / 2, 1440, 120);
}

TEST(Synth, NotesStartAndEndAtSilenceSoTheyDoNotClick) {
  // A square wave has no quiet part of its own, so only a fade can bring its ends near zero. The
  // noise case passes zero times in its envelope, so the generator has to soften the ends even
  // when none is asked for.
  const AudioClip clips[] = {Synth::Tone(kRate, 440, 0.2f, {Waveform::Square, {}, 1.0f}),
                             Synth::Noise(kRate, 0.2f, 0, 0, {Waveform::Sine, {0, 0, 1, 0}, 1.0f}),
                             Synth::Arpeggio(kRate, 300, std::vector<float>{0, 7}, 0.1f)};
  for (const AudioClip& c : clips) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(std::abs(c.samples.front()), 0.01f);
    EXPECT_LT(std::abs(c.samples.back()), 0.02f);
  }
}

TEST(Synth, FiltersShapeTheNoise) {
  // A cutoff of 0 leaves that filter out, so the first clip is plain white noise. The high-passed
  // one must come out rougher than white, because removing the lows makes neighbours tend to
  // opposite signs.
  const AudioClip white = Synth::Noise(kRate, 0.5f, 0, 0);
  const AudioClip dull = Synth::Noise(kRate, 0.5f, 400, 0);
  const AudioClip hiss = Synth::Noise(kRate, 0.5f, 0, 8000);
  EXPECT_NEAR(Roughness(white.samples), 2.0, 0.2);
  EXPECT_LT(Roughness(dull.samples), 0.2);  // a one-pole low-pass leaves about 2 × its coefficient (0.05)
  EXPECT_GT(Roughness(hiss.samples), 2.5);
}

// Share of the clip's power above `hz`, from plain DFTs over blocks of 2048 samples.
double PowerAbove(const AudioClip& c, double hz) {
  // At 48 kHz a bin is about 23.4 Hz wide, so a limit of 4000 Hz counts from bin 171 up. Bin 0,
  // the constant offset, is left out. Samples after the last whole block are ignored, and a clip
  // shorter than one block gives 0.
  constexpr size_t kBlock = 2048;
  double above = 0, all = 0;
  for (size_t start = 0; start + kBlock <= c.samples.size(); start += kBlock)
    for (size_t k = 1; k < kBlock / 2; ++k) {
      double re = 0, im = 0;
      for (size_t n = 0; n < kBlock; ++n) {
        // Reducing k * n in integers keeps the angle within one turn, so large products cost no
        // precision in sin and cos.
        const double w = 2 * 3.14159265358979 * static_cast<double>(k * n % kBlock) / kBlock;
        re += c.samples[start + n] * std::cos(w);
        im -= c.samples[start + n] * std::sin(w);
      }
      const double p = re * re + im * im;
      all += p;
      if (static_cast<double>(k) * c.sampleRate / kBlock > hz) above += p;
    }
  return all > 0 ? above / all : 0;
}

// Noise low-passed at 1 kHz keeps about half a percent of its power above 4 kHz with two poles; with one
// pole it kept 13 %, and a "soft" sand loop still hissed.
TEST(Synth, TheLowPassOfNoiseFallsTwelveDecibelsAnOctave) {
  SynthSpec sand;
  sand.kind = SynthKind::Noise;
  sand.seconds = 0.3f;
  sand.lowPassHz = 1000;
  // Very short fades keep the level flat, so the envelope hardly affects the measured spectrum.
  sand.envelope = {0.002f, 0.0f, 1.0f, 0.002f};
  EXPECT_LT(PowerAbove(Synthesize(kRate, sand), 4000), 0.02);
  sand.lowPassHz = 0;
  // White noise spreads its power evenly up to 24 kHz, so about 20/24 = 83 % lies above 4 kHz;
  // 0.75 leaves room for chance.
  EXPECT_GT(PowerAbove(Synthesize(kRate, sand), 4000), 0.75) << "white noise: most of it lies above 4 kHz";
}

TEST(Synth, LoopsMeetThemselvesAtTheSeam) {
  SynthSpec sand;
  sand.kind = SynthKind::Noise;
  sand.seconds = 0.6f;
  sand.lowPassHz = 1200;
  sand.loop = true;
  SynthSpec hold;
  hold.kind = SynthKind::Chord;
  hold.notes = {0, 4, 7};
  hold.frequency = 261.6f;
  hold.seconds = 0.5f;
  hold.loop = true;
  // These cover both routes to a loop: generators called directly, and specs with the loop flag
  // set.
  const AudioClip loops[] = {Synth::EngineHum(kRate, 70, 0.75f, 0.4f), Synth::MusicLoop(kRate, {}),
                             Synthesize(kRate, sand), Synthesize(kRate, hold)};
  for (const AudioClip& c : loops) {
    SCOPED_TRACE(c.name);
    float largestStep = 0.0f;
    for (size_t i = 1; i < c.samples.size(); ++i)
      largestStep = std::max(largestStep, std::abs(c.samples[i] - c.samples[i - 1]));
    // On repeat the last sample is followed by the first, so that jump may be no larger than the
    // largest step already inside the clip. The peak check below is needed because an all-zero
    // clip would pass this one.
    EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), largestStep);
    EXPECT_GT(Peak(c), 0.0f);
  }
}

TEST(Synth, TheSameSeedGivesTheSameClip) {
  // Compares samples for exact equality, so repeatability has to hold to the last bit and not just
  // by ear.
  EXPECT_EQ(Synth::Noise(kRate, 0.1f, 0, 0, {}, 7).samples, Synth::Noise(kRate, 0.1f, 0, 0, {}, 7).samples);
  EXPECT_NE(Synth::Noise(kRate, 0.1f, 0, 0, {}, 7).samples, Synth::Noise(kRate, 0.1f, 0, 0, {}, 8).samples);
  MusicLoopDef a, b;
  b.seed = 2;
  EXPECT_EQ(Synth::MusicLoop(kRate, a).samples, Synth::MusicLoop(kRate, a).samples);
  EXPECT_NE(Synth::MusicLoop(kRate, a).samples, Synth::MusicLoop(kRate, b).samples) << "another melody";
}

TEST(Synth, AnAllRestMelodyStillGivesPadAndBass) {
  MusicLoopDef def;
  def.melody = {MusicLoopDef::kRest};
  const AudioClip clip = Synth::MusicLoop(kRate, def);
  // The peak must still reach the full gain, so a clip left silent by the missing melody would
  // fail.
  ExpectWellFormed(clip, def.gain);
}

// ---- Data description -----------------------------------------------------------------------------------

struct SpecCase {
  // Each edit starts from a default SynthSpec, which is itself valid, so an error can come only
  // from the fields the edit touches.
  const char* name;
  std::function<void(SynthSpec&)> edit;
  const char* error;  // substring of the validation message; null = valid
};

TEST(SynthSpecs, ValidationNamesTheBadFieldAndSynthesisStillGivesAWellFormedClip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Validation depends on the kind: a default tone passes without notes while a chord does not,
  // and music passes with negative seconds. List errors carry a zero-based index, so notes {0,
  // 100} must be reported as notes[1].
  const SpecCase cases[] = {
      {"default tone", [](SynthSpec&) {}, nullptr},
      {"sweep", [](SynthSpec& s) { s.kind = SynthKind::Sweep; }, nullptr},
      {"arpeggio",
       [](SynthSpec& s) {
         s.kind = SynthKind::Arpeggio, s.notes = {0, 5};
       },
       nullptr},
      {"music ignores seconds", [](SynthSpec& s) { s.kind = SynthKind::Music, s.seconds = -1; }, nullptr},
      {"negative seconds", [](SynthSpec& s) { s.seconds = -1; }, "seconds must be in (0, 60], got -1"},
      {"zero seconds", [](SynthSpec& s) { s.seconds = 0; }, "seconds"},
      {"an hour", [](SynthSpec& s) { s.seconds = 3600; }, "seconds"},
      {"NaN frequency", [=](SynthSpec& s) { s.frequency = nan; }, "frequency"},
      {"inaudible frequency", [](SynthSpec& s) { s.frequency = 5; },
       "frequency must be in [20, 20000] Hz, got 5"},
      {"sweep to 0 Hz", [](SynthSpec& s) { s.kind = SynthKind::Sweep, s.endFrequency = 0; }, "endFrequency"},
      {"gain above 1", [](SynthSpec& s) { s.gain = 2; }, "gain"},
      {"negative attack", [](SynthSpec& s) { s.envelope.attack = -0.1f; }, "envelope.attack"},
      {"sustain above 1", [](SynthSpec& s) { s.envelope.sustain = 1.5f; }, "envelope.sustain"},
      {"infinite release", [](SynthSpec& s) { s.envelope.release = INFINITY; }, "envelope.release"},
      {"negative low-pass", [](SynthSpec& s) { s.lowPassHz = -5; }, "lowPassHz"},
      {"chord without notes", [](SynthSpec& s) { s.kind = SynthKind::Chord; },
       "notes must list at least one"},
      {"note out of range",
       [](SynthSpec& s) {
         s.kind = SynthKind::Chord, s.notes = {0, 100};
       },
       "notes[1]"},
      {"arpeggio step 0",
       [](SynthSpec& s) { s.kind = SynthKind::Arpeggio, s.notes = {0}, s.noteSeconds = 0; }, "noteSeconds"},
      {"hum roughness", [](SynthSpec& s) { s.kind = SynthKind::EngineHum, s.roughness = -1; }, "roughness"},
      {"music tempo", [](SynthSpec& s) { s.kind = SynthKind::Music, s.tempoBpm = 1000; }, "tempoBpm"},
      {"music chord",
       [](SynthSpec& s) {
         s.kind = SynthKind::Music, s.progression = {0, 99};
       },
       "progression[1]"},
      {"music melody",
       [](SynthSpec& s) {
         s.kind = SynthKind::Music, s.melody = {0, 1, 50};
       },
       "melody[2]"},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.name);
    SynthSpec sound;
    c.edit(sound);
    const std::string error = ValidateSynthSpec(sound);
    // A valid spec must give an entirely empty message, while a bad one need only contain the
    // expected part.
    if (c.error)
      EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    else
      EXPECT_EQ(error, "");
    // Runs for rejected specs too. The one that asks for 3600 s must come back as at most 128 s,
    // and NaN or infinite fields must not reach the samples.
    const AudioClip clip = Synthesize(kRate, sound, "probe");
    EXPECT_EQ(clip.name, "probe");
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_LE(clip.Seconds(), 128.0);
    for (float v : clip.samples) ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f);
  }
}

TEST(SynthSpecs, KindAndWaveNamesRoundTrip) {
  // The kinds are listed by hand, so a new enumerator is covered only once it is added here.
  for (SynthKind k : {SynthKind::Tone, SynthKind::Sweep, SynthKind::Noise, SynthKind::Chord,
                      SynthKind::Arpeggio, SynthKind::EngineHum, SynthKind::Music})
    EXPECT_EQ(SynthKindFromName(NameOf(k)), k);
  for (Waveform w : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw})
    EXPECT_EQ(WaveformFromName(NameOf(w)), w);
  EXPECT_EQ(SynthKindFromName("Tone"), std::nullopt) << "names are exact";
  EXPECT_EQ(WaveformFromName(""), std::nullopt);
  // The round trip would accept any consistent spelling; this pins the actual text of one name.
  EXPECT_EQ(NameOf(SynthKind::EngineHum), "engineHum");
}

}  // namespace
}  // namespace vl
