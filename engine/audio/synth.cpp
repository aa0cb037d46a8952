// Synthesis in three steps: render notes into a buffer (oscillator × envelope), filter, then normalise the
// peak to the requested gain. Loops are rendered a little longer and the tail is cross-faded into the head,
// or, for the engine hum and the music, rendered on a circular buffer so the end meets the start exactly.
#include "engine/audio/synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace vl {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMinEdgeSeconds = 0.002f;  // shortest attack or release that does not click
constexpr float kMaxSeconds = 60.0f;
constexpr float kMinHz = 20.0f, kMaxHz = 20000.0f;
// ValidateSynthSpec rejects lists longer than these two limits, while the generators cut them
// short, so an unvalidated call still gets a bounded clip.
constexpr int kMaxNotes = 64;
constexpr int kMaxBars = 64;

// ---- Small tools ----------------------------------------------------------------------------------------

struct Rng {  // xorshift32: tiny, fast and the same on every machine
  uint32_t state;
  // Xorshift can never leave a state of zero, so seed 0 is swapped for a fixed non-zero constant.
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uses the top 24 bits over 2^24, so the largest result is 16777215 / 16777216, just short of 1.
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
  double Signed() { return Uniform() * 2.0 - 1.0; }                // [-1, 1)
};

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Finite runs first because std::clamp lets NaN through. An infinite value also becomes the
// fallback, not the nearer limit.
float Clamped(float v, float lo, float hi, float fallback) { return std::clamp(Finite(v, fallback), lo, hi); }

int SafeRate(int rate) { return std::clamp(rate, 8000, 192000); }
// At least one frame, so later divisions and modulos by a frame count never meet zero. For
// example, 0.2 s at 44100 gives 8820.
int FramesFor(double seconds, int rate) { return std::max(1, static_cast<int>(std::lround(seconds * rate))); }
float SafeSeconds(float s) { return Clamped(s, 0.001f, kMaxSeconds, 0.2f); }
// Needs a rate that has been through SafeRate: at 8000 the upper limit is 3600 Hz, still above
// kMinHz, while at 48000 it is the full 20000 Hz.
float SafeHz(float hz, int rate) { return Clamped(hz, kMinHz, std::min(kMaxHz, 0.45f * rate), 440.0f); }
float SafeGain(float g) { return Clamped(g, 0.0f, 1.0f, 0.5f); }
double SemitoneRatio(double semitones) { return std::pow(2.0, semitones / 12.0); }

// Scale degree in a major key to semitones above the root; degrees below 0 or above 6 change octave.
int DegreeToSemitones(int degree) {
  static constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
  // Integer division truncates towards zero, so negative degrees are rounded down by hand. Degree
  // -1 gives octave -1 and index 6, so -12 + 11 = -1 semitone; degree 9 gives octave 1 and index
  // 2, so 16.
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  return 12 * octave + kMajor[degree - 7 * octave];
}

// t is the phase and dt the phase step per frame. The correction runs from -1 up to 0 in the frame
// after the edge and from 0 up to 1 in the frame before it, and is zero elsewhere. That suits a
// jump from -1 to 1; callers subtract it for a falling edge.
double PolyBlep(double t, double dt) {  // removes the aliasing of a hard edge at phase 0
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillator(Waveform wave, double phase, double dt) {  // phase in [0, 1), starts at 0 rising
  switch (wave) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Triangle: {
      // The quarter-cycle shift makes the triangle start at 0: phase 0 gives p = 0.25 and 1 - 4 ×
      // 0.25 = 0, and the peak of 1 comes at phase 0.25.
      double p = phase + 0.25;
      p -= std::floor(p);
      return 1.0 - 4.0 * std::abs(p - 0.5);
    }
    case Waveform::Square: {
      double half = phase + 0.5;
      half -= std::floor(half);
      // The rising edge at phase 0 adds the correction, and the falling edge at 0.5 subtracts it,
      // using a phase shifted by half a cycle so that edge also sits at 0.
      return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(half, dt);
    }
    case Waveform::Saw: {
      double p = phase + 0.5;  // starts at 0 like the others
      p -= std::floor(p);
      return 2.0 * p - 1.0 - PolyBlep(p, dt);
    }
  }
  return 0.0;
}

// An Envelope fitted to one note's length.
struct FittedEnvelope {
  double attack, decay, sustain, release, length;

  // When the stages do not fit, all three times shrink by the same factor. Attack 0.005, decay
  // 0.08 and release 0.08 total 0.165 s, so on a 0.1 s note each is multiplied by about 0.61. The
  // minimum edge is applied before this, so very short notes can end up with shorter edges.
  // Sustain is a level, not a time, and stays as it is.
  FittedEnvelope(const Envelope& e, double noteSeconds) : length(noteSeconds) {
    attack = std::max<double>(kMinEdgeSeconds, Clamped(e.attack, 0.0f, kMaxSeconds, 0.005f));
    decay = Clamped(e.decay, 0.0f, kMaxSeconds, 0.08f);
    sustain = Clamped(e.sustain, 0.0f, 1.0f, 0.6f);
    release = std::max<double>(kMinEdgeSeconds, Clamped(e.release, 0.0f, kMaxSeconds, 0.08f));
    const double total = attack + decay + release;
    if (total > length) {
      const double k = length / total;
      attack *= k;
      decay *= k;
      release *= k;
    }
  }

  // The level before the release. A decay of 0 cannot divide by zero, because the second test then
  // has no t left to accept.
  double Held(double t) const {
    if (t < attack) return t / attack;
    if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
    return sustain;
  }

  double At(double t) const {
    if (t < 0.0 || t >= length) return 0.0;
    const double releaseStart = length - release;
    if (t < releaseStart) return Held(t);
    // The release fades from whatever level was held when it began, so there is no step. With
    // length 1, release 0.08 and sustain 0.6, t = 0.96 is halfway through the fade and gives 0.3.
    return Held(releaseStart) * (length - t) / release;
  }
};

// The envelope is borrowed, so it must outlive the AddNote call. Start must not be negative, since
// it is used as an index, and both frequencies must be above zero for the glide ratio.
struct Note {
  int start = 0;  // frame
  int frames = 1;
  double fromHz = 440.0, toHz = 440.0;
  Waveform wave = Waveform::Sine;
  const Envelope* envelope = nullptr;  // null = full level throughout (loops)
  double amplitude = 1.0;
};

// Adds the note into out; frames past the end wrap round when wrap is set, else are dropped.
void AddNote(std::vector<float>& out, const Note& note, int rate, bool wrap) {
  const int size = static_cast<int>(out.size());
  const double seconds = static_cast<double>(note.frames) / rate;
  const FittedEnvelope env(note.envelope ? *note.envelope : Envelope{}, seconds);
  // Multiplying by this once per frame turns fromHz into toHz after all the frames: 440 to 880 Hz
  // over 4 frames is a factor of about 1.189 each. Equal frequencies give exactly 1.
  const double glide = std::pow(note.toHz / note.fromHz, 1.0 / note.frames);  // per frame, exponential
  double hz = note.fromHz;
  double phase = 0.0;
  for (int i = 0; i < note.frames; ++i) {
    int index = note.start + i;
    if (index >= size) {
      if (!wrap) break;
      // A note longer than the buffer overlaps itself: in a one-bar music loop, the last 0.3 bar
      // of each pad note lands on top of its own start.
      index %= size;
    }
    const double dt = hz / rate;
    const double level = note.envelope ? env.At(static_cast<double>(i) / rate) : 1.0;
    // Adds rather than assigns, so voices mix in the shared buffer. The sum may pass 1 here;
    // Finish scales it later.
    out[index] += static_cast<float>(note.amplitude * level * Oscillator(note.wave, phase, dt));
    phase += dt;
    // Oscillator expects a phase in [0, 1).
    phase -= std::floor(phase);
    hz *= glide;
  }
}

// One pole, 6 dB per octave: the engine's rumble under its tone, where a soft slope is wanted.
void OnePoleLowPass(std::vector<float>& x, float hz, int rate) {
  // Written as a negated test so that NaN, like zero and negative values, means no filtering.
  if (!(hz > 0.0f)) return;
  // The share of the distance to the input that y covers per frame. At 200 Hz and a rate of 48000
  // it is about 0.026, so y follows slowly.
  const double a = 1.0 - std::exp(-kTwoPi * std::min(hz, 0.49f * rate) / rate);
  double y = 0.0;
  for (float& v : x) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

// Two poles (Butterworth, 12 dB per octave) for the data's lowPassHz and highPassHz. One pole was too
// gentle for noise: a sand hiss "low-passed" at 1.5 kHz still had its centre of weight near 7 kHz.
void Biquad(std::vector<float>& x, float hz, int rate, bool highPass) {
  if (!(hz > 0.0f)) return;
  // The cap keeps w0 below half a turn, where the sine in alpha would fall to zero and the filter
  // would lose its damping.
  const double w0 = kTwoPi * std::min(hz, 0.45f * rate) / rate;
  const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * 0.7071067811865476);
  const double a0 = 1.0 + alpha;
  // Dividing by a0 here spares the loop a division per sample. The three b terms sum to zero for
  // the high pass, which blocks a constant offset, while the low pass leaves one at its full
  // level.
  const double b0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
  const double b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
  const double b2 = b0;
  const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
  // The history starts at silence, so the first samples carry a start-up transient. Loops have to
  // hide it: Voices and NoiseClip through the cross-fade, EngineHumClip with a second pass.
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  for (float& v : x) {
    const double in = v;
    const double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be moved before the newer one replaces it, for inputs and outputs
    // alike.
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    v = static_cast<float>(out);
  }
}

void Filter(std::vector<float>& x, float lowPassHz, float highPassHz, int rate) {
  Biquad(x, highPassHz, rate, true);
  Biquad(x, lowPassHz, rate, false);
}

void WhiteNoise(std::vector<float>& x, uint32_t seed) {
  Rng rng(seed);
  for (float& v : x) v = static_cast<float>(rng.Signed());
}

// x holds loopFrames + crossfade frames; the tail is faded into the head and dropped. Equal power suits
// uncorrelated material (noise), linear suits material that matches itself across the seam (whole cycles).
void FoldIntoLoop(std::vector<float>& x, int loopFrames, bool equalPower) {
  // The fade length is implied by the buffer size, so callers must render exactly loopFrames plus
  // the CrossfadeFrames result.
  const int fade = static_cast<int>(x.size()) - loopFrames;
  for (int i = 0; i < fade; ++i) {
    // With a fade of 4 the head weights are 0.125, 0.375, 0.625 and 0.875. The first output sample
    // is therefore mostly x[loopFrames], the very sample that followed the loop's last one, and
    // that is what closes the seam.
    const double w = (i + 0.5) / fade;  // weight of the head
    // A quarter turn of sine and cosine keeps the squares summing to 1, with both weights near
    // 0.707 in the middle.
    const double head = equalPower ? std::sin(w * kTwoPi / 4) : w;
    const double tail = equalPower ? std::cos(w * kTwoPi / 4) : 1.0 - w;
    x[i] = static_cast<float>(x[i] * head + x[loopFrames + i] * tail);
  }
  x.resize(loopFrames);
}

int CrossfadeFrames(int loopFrames, int rate) {
  // 50 ms, but at most a quarter of the loop: at 48000, a 1 s loop fades over 2400 frames and a
  // 0.1 s loop over 1200.
  return std::max(1, std::min(FramesFor(0.05, rate), loopFrames / 4));
}

// Whole cycles over the loop, so the seam meets itself.
double RoundToLoop(double hz, int loopFrames, int rate) {
  // 443 Hz over 4800 frames at 48000 is 44.3 cycles, rounded to 44, which makes it 440 Hz. The
  // minimum of one cycle can raise a low pitch on a very short loop.
  const double cycles = std::max(1.0, std::round(hz * loopFrames / rate));
  return cycles * rate / loopFrames;
}

AudioClip Finish(std::vector<float> samples, int rate, float gain, std::string_view name) {
  float peak = 0.0f;
  for (float& v : samples) {
    if (!std::isfinite(v)) v = 0.0f;
    peak = std::max(peak, std::abs(v));
  }
  // A silent buffer is left alone, since dividing by a peak near zero would blow up rounding
  // noise.
  if (peak > 1e-9f) {
    const float scale = SafeGain(gain) / peak;
    for (float& v : samples) v = std::clamp(v * scale, -1.0f, 1.0f);
  }
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = rate;
  clip.samples = std::move(samples);
  return clip;
}

// ---- Generators ------------------------------------------------------------------------------------------

// Tones, sweeps and chords share one shape: some notes over the same span.
AudioClip Voices(int rate, std::span<const double> fromHz, std::span<const double> toHz, float seconds,
                 const ToneShape& shape, bool loop, float lowPassHz, float highPassHz,
                 std::string_view name) {
  rate = SafeRate(rate);
  const int frames = FramesFor(SafeSeconds(seconds), rate);
  const int fade = loop ? CrossfadeFrames(frames, rate) : 0;
  std::vector<float> out(static_cast<size_t>(frames + fade), 0.0f);
  for (size_t v = 0; v < fromHz.size(); ++v) {
    Note note;
    note.frames = frames + fade;
    note.fromHz = SafeHz(static_cast<float>(fromHz[v]), rate);
    note.toHz = SafeHz(static_cast<float>(toHz[v]), rate);
    // Only steady pitches are fitted to whole cycles. A looped sweep keeps its end frequencies and
    // relies on the cross-fade alone.
    if (loop && note.fromHz == note.toHz) note.fromHz = note.toHz = RoundToLoop(note.fromHz, frames, rate);
    note.wave = shape.wave;
    // A loop has no envelope, because an attack and release would be heard as a dip on every pass.
    note.envelope = loop ? nullptr : &shape.envelope;
    AddNote(out, note, rate, false);
  }
  // Filtering comes before the fold so that the tail continues the body's end with the filter
  // already settled; the fold then covers most of the start-up transient in the head.
  Filter(out, lowPassHz, highPassHz, rate);
  if (loop) FoldIntoLoop(out, frames, false);
  return Finish(std::move(out), rate, shape.gain, name);
}

AudioClip NoiseClip(int rate, float seconds, float lowPassHz, float highPassHz, const ToneShape& shape,
                    uint32_t seed, bool loop, std::string_view name) {
  rate = SafeRate(rate);
  const int frames = FramesFor(SafeSeconds(seconds), rate);
  const int fade = loop ? CrossfadeFrames(frames, rate) : 0;
  std::vector<float> out(static_cast<size_t>(frames + fade));
  WhiteNoise(out, seed);
  Filter(out, lowPassHz, highPassHz, rate);
  if (loop) {
    // A noise loop stays at full level and ignores the envelope; only the one-shot branch applies
    // it.
    FoldIntoLoop(out, frames, true);
  } else {
    const FittedEnvelope env(shape.envelope, static_cast<double>(frames) / rate);
    for (int i = 0; i < frames; ++i) out[i] *= static_cast<float>(env.At(static_cast<double>(i) / rate));
  }
  return Finish(std::move(out), rate, shape.gain, name);
}

AudioClip ChordClip(int rate, float rootHz, std::span<const float> semitones, float seconds,
                    const ToneShape& shape, bool loop, float lowPassHz, float highPassHz,
                    std::string_view name) {
  std::array<double, kMaxNotes> hz{};
  const size_t count = std::min<size_t>(semitones.size(), kMaxNotes);
  const double root = SafeHz(rootHz, SafeRate(rate));
  // Offsets {0, 4, 7} on a 440 Hz root give 440, about 554.4 and about 659.3 Hz. Results beyond
  // the audible range are clamped later, in Voices.
  for (size_t i = 0; i < count; ++i) hz[i] = root * SemitoneRatio(Clamped(semitones[i], -48.0f, 48.0f, 0.0f));
  if (count == 0) hz[0] = root;
  const std::span<const double> voices(hz.data(), std::max<size_t>(count, 1));
  // The same span serves as start and end, so no voice glides.
  return Voices(rate, voices, voices, seconds, shape, loop, lowPassHz, highPassHz, name);
}

AudioClip ArpeggioClip(int rate, float rootHz, std::span<const float> semitones, float noteSeconds,
                       const ToneShape& shape, float lowPassHz, float highPassHz, std::string_view name) {
  rate = SafeRate(rate);
  // An empty list still yields one note, played at the root, so the buffer is never empty.
  const size_t count = std::clamp<size_t>(semitones.size(), 1, kMaxNotes);
  const int noteFrames = FramesFor(Clamped(noteSeconds, 0.01f, 10.0f, 0.08f), rate);
  std::vector<float> out(static_cast<size_t>(noteFrames) * count, 0.0f);
  const double root = SafeHz(rootHz, rate);
  for (size_t i = 0; i < count; ++i) {
    Note note;
    // Notes sit back to back, each with an envelope of its own: three notes of 0.08 s at 48000
    // start at 0, 3840 and 7680 in a buffer of 11520 frames.
    note.start = static_cast<int>(i) * noteFrames;
    note.frames = noteFrames;
    const float st = semitones.empty() ? 0.0f : Clamped(semitones[i], -48.0f, 48.0f, 0.0f);
    note.fromHz = note.toHz = SafeHz(static_cast<float>(root * SemitoneRatio(st)), rate);
    note.wave = shape.wave;
    note.envelope = &shape.envelope;
    AddNote(out, note, rate, false);
  }
  Filter(out, lowPassHz, highPassHz, rate);
  return Finish(std::move(out), rate, shape.gain, name);
}

AudioClip EngineHumClip(int rate, float hz, float seconds, float roughness, float gain, uint32_t seed,
                        float lowPassHz, float highPassHz, std::string_view name) {
  rate = SafeRate(rate);
  const int frames = FramesFor(SafeSeconds(seconds), rate);
  // The fundamental's cycle count is a multiple of 4, so the half-rate "firing" tone and the quarter-rate
  // throb also complete whole cycles and the loop has no seam.
  const int64_t cycles = std::max<int64_t>(4, std::llround(SafeHz(hz, rate) * frames / rate / 4.0) * 4);
  Rng rng(seed);
  std::array<double, 7> phase{};
  for (double& p : phase) p = rng.Uniform();
  // k * i is taken in 64 bits because it outgrows 32 on long clips. Reducing it modulo frames
  // before the sine makes each pass repeat exactly and keeps the angle small.
  auto cyclic = [&](int64_t k, int i, double ph) {  // exactly periodic over the loop: k whole cycles
    return std::sin(kTwoPi * (static_cast<double>((k * i) % frames) / frames + ph));
  };
  std::vector<float> out(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // phase[0] belongs to the half-rate tone and phase[1] to phase[6] to the harmonics, so a seed
    // fixes the wave's shape. Harmonics weaken as n rises: the second has a weight of about 0.41.
    double tone = 0.6 * cyclic(cycles / 2, i, phase[0]);
    for (int n = 1; n <= 6; ++n) tone += cyclic(cycles * n, i, phase[n]) / std::pow(n, 1.3);
    // Swings the level between 0.7 and 1.3. The noise below uses the same phase, so tone and
    // rumble pulse together.
    const double throb = 1.0 + 0.3 * cyclic(cycles / 4, i, 0.0);
    out[i] = static_cast<float>(tone * throb);
  }
  const float rough = Clamped(roughness, 0.0f, 1.0f, 0.3f);
  if (rough > 0.0f) {
    const int fade = CrossfadeFrames(frames, rate);
    std::vector<float> noise(static_cast<size_t>(frames + fade));
    // A changed seed keeps the noise from replaying the random numbers already spent on the
    // phases.
    WhiteNoise(noise, seed ^ 0xA5A5A5A5u);
    // Two poles at three times the fundamental: a rumble under the tone, not a hiss over it.
    const float cutoff = std::max(200.0f, 3.0f * static_cast<float>(cycles) * rate / frames);
    OnePoleLowPass(noise, cutoff, rate);
    OnePoleLowPass(noise, cutoff, rate);
    FoldIntoLoop(noise, frames, true);
    // Starting above zero keeps the division below defined even if the filtered noise were silent.
    float noisePeak = 1e-6f;
    for (float v : noise) noisePeak = std::max(noisePeak, std::abs(v));
    for (int i = 0; i < frames; ++i)
      out[i] +=
          static_cast<float>(2.0 * rough * noise[i] / noisePeak * (1.0 + 0.3 * cyclic(cycles / 4, i, 0.0)));
  }
  // The filters start from rest; on a loop, run them over the clip twice and keep the second pass.
  if (lowPassHz > 0.0f || highPassHz > 0.0f) {
    // The first pass leaves the filter in the state it has at the loop's end, which is the state
    // the second pass needs at its start. This costs a temporary buffer twice the clip's length.
    std::vector<float> twice(out);
    twice.insert(twice.end(), out.begin(), out.end());
    Filter(twice, lowPassHz, highPassHz, rate);
    std::copy(twice.begin() + frames, twice.end(), out.begin());
  }
  return Finish(std::move(out), rate, gain, name);
}

// Gives eight eighth-note steps per chord, as scale degrees or kRest. Every random draw shifts the
// ones after it, so adding, dropping or reordering a draw changes the tune that a given seed
// produces.
std::vector<int> ComposeMelody(std::span<const int> progression, uint32_t seed) {
  Rng rng(seed);
  std::vector<int> melody;
  // The line starts as if the last note had been the first chord's fifth, four degrees above its
  // root.
  int previous = progression.empty() ? 0 : progression[0] + 4;
  for (int chord : progression) {
    for (int step = 0; step < 8; ++step) {
      // Off-beats rest now and then; the bar's last step often rests, which gives phrases room to breathe.
      const bool rest = (step % 2 == 1 && rng.Uniform() < 0.35) || (step == 7 && rng.Uniform() < 0.6);
      // Step 7 is odd, so it faces both draws and rests with a chance of 0.35 + 0.65 × 0.6 = 0.74.
      if (rest) {
        melody.push_back(MusicLoopDef::kRest);
        continue;
      }
      const std::array<int, 4> tones{chord, chord + 2, chord + 4, chord + 7};
      // Two random chord tones; keep the one nearer the last note, so the line moves mostly by small steps.
      int a = tones[rng.Next() % 4], b = tones[rng.Next() % 4];
      while (a - previous > 5) a -= 7;
      while (previous - a > 5) a += 7;
      while (b - previous > 5) b -= 7;
      while (previous - b > 5) b += 7;
      // Octave shifts of 7 degrees have brought both candidates within 5 degrees of previous. From
      // 4, candidates 0 and 7 are 4 and 3 away, so 7 wins; a tie goes to a.
      previous = std::abs(a - previous) <= std::abs(b - previous) ? a : b;
      // The clamp keeps the line in a narrow range, even if that moves the note off the chord.
      previous = std::clamp(previous, -3, 11);
      melody.push_back(previous);
    }
  }
  return melody;
}

AudioClip MusicClip(int rate, const MusicLoopDef& def, std::string_view name) {
  rate = SafeRate(rate);
  const double bpm = Clamped(def.tempoBpm, 30.0f, 300.0f, 96.0f);
  std::vector<int> progression(def.progression.begin(),
                               def.progression.begin() + std::min<size_t>(def.progression.size(), kMaxBars));
  if (progression.empty()) progression = {0, 4, 5, 3};
  for (int& d : progression) d = std::clamp(d, -14, 14);
  // Bars and the whole loop are multiples of this rounded beat, so they line up exactly. 96 bpm at
  // 48000 is 30000 frames a beat and 120000 a bar; four bars last 10 s.
  const int beatFrames = FramesFor(60.0 / bpm, rate);
  const int barFrames = beatFrames * 4;
  const int bars = static_cast<int>(progression.size());
  const int frames = barFrames * bars;
  // Halving rounds down, so step * eighth stays inside the buffer for every step.
  const int eighth = beatFrames / 2;
  const double root = SafeHz(def.rootHz, rate);
  auto degreeHz = [&](int degree, double octaveRoot) {
    return octaveRoot * SemitoneRatio(DegreeToSemitones(degree));
  };

  std::vector<float> out(static_cast<size_t>(frames), 0.0f);
  // The pad's times follow the bar length and add up to 0.8 bar, which fits its 1.3 bar notes
  // unscaled. The release begins at 0.95 bar and fades out under the next chord's attack.
  const Envelope pad{0.25f * barFrames / rate, 0.2f * barFrames / rate, 0.8f, 0.35f * barFrames / rate};
  const Envelope bass{0.01f, 0.25f, 0.55f, 0.2f};
  const Envelope pluck{0.004f, 0.18f, 0.25f, 0.12f};
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = progression[bar];
    for (int tone : {chord, chord + 2, chord + 4}) {
      for (double detune : {1.0, 1.003}) {  // two slightly apart voices make the pad shimmer
        Note n;
        n.start = bar * barFrames;
        n.frames = barFrames + barFrames * 3 / 10;  // rings into the next bar (wrapping at the end)
        n.fromHz = n.toHz = degreeHz(tone, root) * detune;
        n.wave = Waveform::Triangle;
        n.envelope = &pad;
        n.amplitude = 0.10;
        AddNote(out, n, rate, true);
      }
    }
    for (int beat : {0, 2}) {
      Note n;
      n.start = bar * barFrames + beat * beatFrames;
      n.frames = beatFrames * 9 / 5;
      // Half the root puts the bass an octave below the pad. The wave is left at the Note default,
      // a sine.
      n.fromHz = n.toHz = degreeHz(chord, root * 0.5);
      n.envelope = &bass;
      n.amplitude = 0.32;
      AddNote(out, n, rate, true);
    }
  }
  const std::vector<int> melody = def.melody.empty() ? ComposeMelody(progression, def.seed) : def.melody;
  const int steps = bars * 8;
  for (int step = 0; step < steps; ++step) {
    // A melody shorter than the loop repeats, and steps beyond the last bar are never read.
    const int degree = melody[step % melody.size()];
    if (degree <= MusicLoopDef::kRest) continue;
    for (auto [wave, amplitude] : {std::pair{Waveform::Sine, 0.16}, std::pair{Waveform::Triangle, 0.06}}) {
      Note n;
      n.start = step * eighth;
      // One and a half steps long, so each note rings over the start of the next.
      n.frames = eighth * 3 / 2;
      n.fromHz = n.toHz = degreeHz(std::clamp(degree, -14, 21), root * 2.0);
      n.wave = wave;
      n.envelope = &pluck;
      n.amplitude = amplitude;
      AddNote(out, n, rate, true);
    }
  }
  // A soft shaker on the off-beats.
  Rng rng(def.seed * 7919u + 1u);
  const int hitFrames = FramesFor(0.03, rate);
  const double hatA = 1.0 - std::exp(-kTwoPi * 6000.0 / rate);
  for (int step = 1; step < steps; step += 2) {
    double low = 0.0;
    for (int i = 0; i < hitFrames; ++i) {
      const double white = rng.Signed();
      // low follows the noise as a one-pole low pass, and white - low is what remains: the part
      // above roughly 6 kHz.
      low += hatA * (white - low);
      // Squared below for a quick drop: halfway through the hit the level is 0.25.
      const double level = 1.0 - static_cast<double>(i) / hitFrames;
      out[(step * eighth + i) % frames] += static_cast<float>(0.03 * (white - low) * level * level);
    }
  }
  return Finish(std::move(out), rate, def.gain, name);
}

}  // namespace

// ---- Synth helpers --------------------------------------------------------------------------------------

namespace Synth {

AudioClip Tone(int sampleRate, float hz, float seconds, const ToneShape& shape) {
  const double f = hz;
  return Voices(sampleRate, {&f, 1}, {&f, 1}, seconds, shape, false, 0, 0, "tone");
}

AudioClip Sweep(int sampleRate, float fromHz, float toHz, float seconds, const ToneShape& shape) {
  const double from = fromHz, to = toHz;
  return Voices(sampleRate, {&from, 1}, {&to, 1}, seconds, shape, false, 0, 0, "sweep");
}

AudioClip Noise(int sampleRate, float seconds, float lowPassHz, float highPassHz, const ToneShape& shape,
                uint32_t seed) {
  return NoiseClip(sampleRate, seconds, lowPassHz, highPassHz, shape, seed, false, "noise");
}

AudioClip Chord(int sampleRate, float rootHz, std::span<const float> semitones, float seconds,
                const ToneShape& shape) {
  return ChordClip(sampleRate, rootHz, semitones, seconds, shape, false, 0, 0, "chord");
}

AudioClip Arpeggio(int sampleRate, float rootHz, std::span<const float> semitones, float noteSeconds,
                   const ToneShape& shape) {
  return ArpeggioClip(sampleRate, rootHz, semitones, noteSeconds, shape, 0, 0, "arpeggio");
}

AudioClip EngineHum(int sampleRate, float hz, float seconds, float roughness, float gain, uint32_t seed) {
  return EngineHumClip(sampleRate, hz, seconds, roughness, gain, seed, 0, 0, "engine hum");
}

AudioClip MusicLoop(int sampleRate, const MusicLoopDef& def) { return MusicClip(sampleRate, def, "music"); }

}  // namespace Synth

// ---- Data description -----------------------------------------------------------------------------------

AudioClip Synthesize(int sampleRate, const SynthSpec& sound, std::string_view name) {
  const ToneShape shape{sound.wave, sound.envelope, sound.gain};
  const std::string_view clipName = name.empty() ? NameOf(sound.kind) : name;
  switch (sound.kind) {
    case SynthKind::Tone:
    case SynthKind::Sweep: {
      const double from = sound.frequency;
      // A plain tone ignores endFrequency and ends where it began.
      const double to = sound.kind == SynthKind::Sweep ? sound.endFrequency : sound.frequency;
      return Voices(sampleRate, {&from, 1}, {&to, 1}, sound.seconds, shape, sound.loop, sound.lowPassHz,
                    sound.highPassHz, clipName);
    }
    case SynthKind::Noise:
      return NoiseClip(sampleRate, sound.seconds, sound.lowPassHz, sound.highPassHz, shape, sound.seed,
                       sound.loop, clipName);
    case SynthKind::Chord:
      return ChordClip(sampleRate, sound.frequency, sound.notes, sound.seconds, shape, sound.loop,
                       sound.lowPassHz, sound.highPassHz, clipName);
    // The length comes from the note count and noteSeconds; seconds and loop have no effect here.
    case SynthKind::Arpeggio:
      return ArpeggioClip(sampleRate, sound.frequency, sound.notes, sound.noteSeconds, shape, sound.lowPassHz,
                          sound.highPassHz, clipName);
    // This kind and Music are built to loop whatever sound.loop says, and neither uses the wave or
    // the envelope from the description.
    case SynthKind::EngineHum:
      return EngineHumClip(sampleRate, sound.frequency, sound.seconds, sound.roughness, sound.gain,
                           sound.seed, sound.lowPassHz, sound.highPassHz, clipName);
    case SynthKind::Music: {
      MusicLoopDef def;
      def.rootHz = sound.frequency;
      def.tempoBpm = sound.tempoBpm;
      // An empty progression keeps the one MusicLoopDef starts with.
      if (!sound.progression.empty()) def.progression = sound.progression;
      def.melody = sound.melody;
      def.gain = sound.gain;
      def.seed = sound.seed;
      return MusicClip(sampleRate, def, clipName);
    }
  }
  assert(false && "unknown SynthKind");
  // Reached only by a kind outside the enum's cases; with asserts compiled out the caller gets a
  // default-constructed clip.
  return {};
}

namespace {

std::string OutOfRange(std::string_view field, std::string_view range, double value) {
  return fmt::format("{} must be in {}, got {}", field, range, value);
}

bool In(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

// Returns a message for the first field found out of range, or an empty string when the
// description is usable. The generators quietly clamp bad values, so this is where a mistake in
// the data becomes visible. Fields are mostly checked only for the kinds that use them.
std::string ValidateSynthSpec(const SynthSpec& s) {
  const bool usesSeconds = s.kind != SynthKind::Arpeggio && s.kind != SynthKind::Music;
  // Zero is excluded here, which is why In, inclusive at both ends, does not serve.
  if (usesSeconds && !(std::isfinite(s.seconds) && s.seconds > 0.0f && s.seconds <= kMaxSeconds))
    return OutOfRange("seconds", "(0, 60]", s.seconds);
  if (!In(s.frequency, kMinHz, kMaxHz)) return OutOfRange("frequency", "[20, 20000] Hz", s.frequency);
  if (s.kind == SynthKind::Sweep && !In(s.endFrequency, kMinHz, kMaxHz))
    return OutOfRange("endFrequency", "[20, 20000] Hz", s.endFrequency);
  if (!In(s.gain, 0.0f, 1.0f)) return OutOfRange("gain", "[0, 1]", s.gain);
  if (!In(s.envelope.attack, 0.0f, kMaxSeconds))
    return OutOfRange("envelope.attack", "[0, 60] s", s.envelope.attack);
  if (!In(s.envelope.decay, 0.0f, kMaxSeconds))
    return OutOfRange("envelope.decay", "[0, 60] s", s.envelope.decay);
  if (!In(s.envelope.sustain, 0.0f, 1.0f))
    return OutOfRange("envelope.sustain", "[0, 1]", s.envelope.sustain);
  if (!In(s.envelope.release, 0.0f, kMaxSeconds))
    return OutOfRange("envelope.release", "[0, 60] s", s.envelope.release);
  if (!In(s.lowPassHz, 0.0f, kMaxHz)) return OutOfRange("lowPassHz", "[0, 20000] Hz (0 = off)", s.lowPassHz);
  if (!In(s.highPassHz, 0.0f, kMaxHz))
    return OutOfRange("highPassHz", "[0, 20000] Hz (0 = off)", s.highPassHz);
  if (s.kind == SynthKind::Chord || s.kind == SynthKind::Arpeggio) {
    if (s.notes.empty()) return "notes must list at least one note";
    if (s.notes.size() > kMaxNotes)
      return fmt::format("notes must list at most {} notes, got {}", kMaxNotes, s.notes.size());
    for (size_t i = 0; i < s.notes.size(); ++i)
      if (!In(s.notes[i], -48.0f, 48.0f))
        return fmt::format("notes[{}] must be in [-48, 48] semitones, got {}", i, s.notes[i]);
  }
  if (s.kind == SynthKind::Arpeggio) {
    if (!In(s.noteSeconds, 0.01f, 10.0f)) return OutOfRange("noteSeconds", "[0.01, 10] s", s.noteSeconds);
    // Each value can be in range and the total still too long: 64 notes of 1 s make 64 s.
    if (s.noteSeconds * s.notes.size() > kMaxSeconds) return "notes × noteSeconds must be at most 60 seconds";
  }
  if (s.kind == SynthKind::EngineHum && !In(s.roughness, 0.0f, 1.0f))
    return OutOfRange("roughness", "[0, 1]", s.roughness);
  if (s.kind == SynthKind::Music) {
    if (!In(s.tempoBpm, 30.0f, 300.0f)) return OutOfRange("tempoBpm", "[30, 300]", s.tempoBpm);
    // An empty progression passes, since Synthesize falls back to a default one.
    if (s.progression.size() > kMaxBars)
      return fmt::format("progression must list at most {} bars, got {}", kMaxBars, s.progression.size());
    for (size_t i = 0; i < s.progression.size(); ++i)
      if (s.progression[i] < -14 || s.progression[i] > 14)
        return fmt::format("progression[{}] must be a scale degree in [-14, 14], got {}", i,
                           s.progression[i]);
    for (size_t i = 0; i < s.melody.size(); ++i)
      if (s.melody[i] != MusicLoopDef::kRest && (s.melody[i] < -14 || s.melody[i] > 21))
        return fmt::format("melody[{}] must be a scale degree in [-14, 21] or {} (rest), got {}", i,
                           MusicLoopDef::kRest, s.melody[i]);
  }
  return {};
}

namespace {
// Used in both directions, by SynthKindFromName and NameOf. A kind without an entry cannot be read
// from data and prints as "?"; the array size must grow with the list.
constexpr std::array<std::pair<SynthKind, std::string_view>, 7> kKindNames{
    {{SynthKind::Tone, "tone"},
     {SynthKind::Sweep, "sweep"},
     {SynthKind::Noise, "noise"},
     {SynthKind::Chord, "chord"},
     {SynthKind::Arpeggio, "arpeggio"},
     {SynthKind::EngineHum, "engineHum"},
     {SynthKind::Music, "music"}}};
constexpr std::array<std::pair<Waveform, std::string_view>, 4> kWaveNames{{{Waveform::Sine, "sine"},
                                                                           {Waveform::Triangle, "triangle"},
                                                                           {Waveform::Square, "square"},
                                                                           {Waveform::Saw, "saw"}}};
}  // namespace

// The match is exact and case-sensitive: "engineHum" is found, "enginehum" gives nullopt.
std::optional<SynthKind> SynthKindFromName(std::string_view name) {
  for (const auto& [kind, n] : kKindNames)
    if (n == name) return kind;
  return std::nullopt;
}

std::optional<Waveform> WaveformFromName(std::string_view name) {
  for (const auto& [wave, n] : kWaveNames)
    if (n == name) return wave;
  return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view NameOf(SynthKind kind) {
  for (const auto& [k, n] : kKindNames)
    if (k == kind) return n;
  return "?";
}

std::string_view NameOf(Waveform wave) {
  for (const auto& [w, n] : kWaveNames)
    if (w == wave) return n;
  return "?";
}

}  // namespace vl
