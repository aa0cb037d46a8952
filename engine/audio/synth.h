#pragma once
// Sounds made in code at start, so the game ships without audio files. Every clip is mono, normalised so its
// loudest sample is exactly `gain` (never beyond [-1, 1]), and deterministic for a given seed.
//
// Two ways in: the Synth helpers for code, and SynthSpec, a plain description that the game fills from its
// sound data and hands to Synthesize().
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace vl {

// Raised whenever a change to the synthesis changes the samples of a sound: clips cached by an older version
// are then made again (clip_cache.h).
inline constexpr uint32_t kSynthVersion = 2;

enum class Waveform : uint8_t { Sine, Triangle, Square, Saw };  // square and saw are band-limited

// Attack, decay, sustain, release, fitted into each note: the note holds its sustain level until `release`
// before its end. When the times add up to more than the note, they shrink in proportion.
struct Envelope {
  float attack = 0.005f;  // seconds to full level; at least 2 ms is used, to avoid a click
  float decay = 0.08f;    // seconds from full level down to sustain
  float sustain = 0.6f;   // level 0..1
  float release = 0.08f;  // seconds to silence; at least 2 ms is used
};

struct ToneShape {
  Waveform wave = Waveform::Sine;
  Envelope envelope;
  float gain = 0.5f;  // peak amplitude of the finished clip, 0..1
};

// Parameters of a looping music clip: a pad on a chord progression, a bass and a plucked melody.
struct MusicLoopDef {
  static constexpr int kRest = -100;  // a melody step that plays nothing

  float rootHz = 196.0f;   // key root (G3)
  float tempoBpm = 96.0f;  // four beats to a bar
  std::vector<int> progression{0, 4, 5,
                               3};  // scale degree of each bar's chord (major key, 0 = root): I-V-vi-IV
  std::vector<int>
      melody;  // scale degrees, one per eighth note, repeated over the loop; empty = composed from seed
  float gain = 0.35f;
  uint32_t seed = 1;
};

namespace Synth {

// A single note; hz in [20, 20000], seconds in (0, 60].
AudioClip Tone(int sampleRate, float hz, float seconds, const ToneShape& shape = {});
// A note gliding from fromHz to toHz (exponentially, so it sounds even): rises, falls, zaps.
AudioClip Sweep(int sampleRate, float fromHz, float toHz, float seconds, const ToneShape& shape = {});
// A burst of white noise through one-pole filters (0 Hz = filter off): sand, whooshes, clicks. shape.wave
// unused.
AudioClip Noise(int sampleRate, float seconds, float lowPassHz, float highPassHz, const ToneShape& shape = {},
                uint32_t seed = 1);
// Notes sounding together; semitones above rootHz (0, 4, 7 = a major triad).
AudioClip Chord(int sampleRate, float rootHz, std::span<const float> semitones, float seconds,
                const ToneShape& shape = {});
// Notes one after another, each noteSeconds long; the clip is exactly count × noteSeconds.
AudioClip Arpeggio(int sampleRate, float rootHz, std::span<const float> semitones, float noteSeconds,
                   const ToneShape& shape = {});
// A seamless loop of an engine's drone around hz (rounded so whole cycles fit the loop); play it looping and
// move its pitch to change the revs. roughness 0..1 adds filtered noise.
AudioClip EngineHum(int sampleRate, float hz, float seconds, float roughness = 0.3f, float gain = 0.5f,
                    uint32_t seed = 1);
// A seamless music loop, progression.size() bars long.
AudioClip MusicLoop(int sampleRate, const MusicLoopDef& def);

}  // namespace Synth

// ---- Data description -----------------------------------------------------------------------------------

enum class SynthKind : uint8_t { Tone, Sweep, Noise, Chord, Arpeggio, EngineHum, Music };

// One synthesised sound as data. Field names match the keys the game's sound data uses.
struct SynthSpec {
  SynthKind kind = SynthKind::Tone;
  Waveform wave = Waveform::Sine;
  float seconds = 0.2f;      // clip length; Arpeggio and Music take theirs from notes and tempo
  float frequency = 440.0f;  // Hz: the note, a sweep's start, a chord's root, the hum, the music's key root
  float endFrequency = 220.0f;  // Hz, where a sweep ends
  float gain = 0.5f;            // peak amplitude, 0..1
  Envelope envelope;
  float lowPassHz = 0.0f;        // 0 = off; applied to every kind but Music
  float highPassHz = 0.0f;       // 0 = off
  std::vector<float> notes;      // semitones above frequency: Chord tones, Arpeggio steps
  float noteSeconds = 0.08f;     // Arpeggio step length
  float roughness = 0.3f;        // EngineHum, 0..1
  float tempoBpm = 96.0f;        // Music
  std::vector<int> progression;  // Music; empty = I-V-vi-IV
  std::vector<int> melody;       // Music; empty = composed from seed
  bool loop = false;             // Tone, Sweep, Noise, Chord: fold the tail into the head so it loops cleanly
  uint32_t seed = 1;
};

// The clip the sound describes. Out-of-range values are clamped to the nearest valid one (see
// ValidateSynthSpec), so any sound gives a well-formed clip.
AudioClip Synthesize(int sampleRate, const SynthSpec& sound, std::string_view name = {});

// Empty when every field is in range, else one line naming the first bad field, e.g.
// "seconds must be in (0, 60], got -1". The caller adds the file and the place in it.
std::string ValidateSynthSpec(const SynthSpec& sound);

// Names as written in data: "tone", "sweep", "noise", "chord", "arpeggio", "engineHum", "music";
// "sine", "triangle", "square", "saw".
std::optional<SynthKind> SynthKindFromName(std::string_view name);
std::optional<Waveform> WaveformFromName(std::string_view name);
std::string_view NameOf(SynthKind kind);
std::string_view NameOf(Waveform wave);

}  // namespace vl
