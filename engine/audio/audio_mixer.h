#pragma once
// The mixer: clips played by sources (one-shot or looping) with their own volume and pitch, in two groups
// (effects, music) with their own volume and mute, under a master volume. Output is float32 stereo that never
// reaches full scale: a soft limiter bends everything above kLimiterKnee towards kLimiterCeiling.
//
// Recording (StartRecording) writes what the mixer plays to a 16-bit stereo WAV file at its rate: from the
// device's callback (drained by Update), or, on the silent device, mixed by Update itself as game time goes.
//
// It runs on an SDL audio device whose callback calls MixInto(). When no device can be opened (no sound card,
// no audio driver) it runs silent: every call still works, and Update() advances the sources by game time so
// one-shots end on time. Headless runs ask for the silent device directly.
//
// Threads: every public function may be called from the main thread while the device's callback mixes; one
// mutex guards the voices, held for a few microseconds by either side. The callback never allocates.
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_writer.h"

namespace vl {

enum class AudioGroup : uint8_t { Effects, Music };
inline constexpr int kAudioGroupCount = 2;

struct ClipHandle {
  uint32_t id = 0;  // 0 = no clip
  explicit operator bool() const { return id != 0; }
  bool operator==(const ClipHandle&) const = default;
};

// A playing source. Once it ends or is stopped, its handle goes stale and every call on it does nothing;
// IsPlaying() tells which. A default handle (generation 0) never played.
struct SoundHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SoundHandle&) const = default;
};

struct PlayParams {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 2 = an octave up and half as long; 0.05..8
  bool loop = false;
  AudioGroup group = AudioGroup::Effects;
};

struct AudioMixerDef {
  int sampleRate = 48000;   // Hz asked of the device; the device may choose another (see SampleRate())
  int bufferFrames = 1024;  // device buffer, frames: 21 ms at 48 kHz
  int maxVoices = 48;       // sources playing at once; beyond that the oldest one-shot effect is cut
  bool silent = false;      // true: open no device (headless runs)
};

class AudioMixer {
 public:
  explicit AudioMixer(const AudioMixerDef& def = {});
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  bool IsSilent() const { return device_ == 0; }  // main thread
  int SampleRate() const { return sampleRate_; }  // Hz of the output; synthesise clips at this rate

  // ---- Clips (kept for the mixer's life) ----------------------------------------------------------------
  ClipHandle AddClip(AudioClip clip);
  const AudioClip* Clip(ClipHandle clip) const;  // null for an unknown handle
  double ClipSeconds(ClipHandle clip) const;     // at pitch 1; 0 for an unknown handle

  // ---- Sources ------------------------------------------------------------------------------------------
  SoundHandle Play(ClipHandle clip, const PlayParams& params = {});  // a stale handle for an unknown clip
  void Stop(SoundHandle sound);
  bool IsPlaying(SoundHandle sound) const;
  void SetVolume(SoundHandle sound, float volume);
  void SetPitch(SoundHandle sound, float pitch);
  void SetLoop(SoundHandle sound, bool loop);
  double Position(SoundHandle sound) const;  // seconds into the clip; 0 for a stale handle
  void StopAll();
  void StopGroup(AudioGroup group);
  int ActiveVoices() const;

  // ---- Volumes ------------------------------------------------------------------------------------------
  void SetMasterVolume(float volume);  // 0..1
  float MasterVolume() const;
  void SetGroupVolume(AudioGroup group, float volume);  // 0..1
  float GroupVolume(AudioGroup group) const;
  void SetGroupMuted(AudioGroup group, bool muted);
  bool GroupMuted(AudioGroup group) const;
  void SetPaused(bool paused);  // paused: output is silence and sources hold their place
  bool Paused() const;

  // ---- Time ---------------------------------------------------------------------------------------------
  // Call once per frame with the unscaled frame time. On the silent device it advances every source by
  // `seconds`; with a real device the callback keeps the time. A device that was lost (unplugged) is closed
  // here and the mixer carries on silent.
  void Update(double seconds);

  // Mixes the next `frames` frames into out (interleaved stereo, 2 × frames floats, overwritten) and
  // advances the sources. The device's callback uses it; tests call it directly on a silent mixer.
  void MixInto(float* out, int frames);

  // ---- What was played ----------------------------------------------------------------------------------
  // The loudest output sample since start (or ResetPeak), 0..1: after the limiter, so always below 1.
  float Peak() const;
  void ResetPeak();
  // Writes the output from now on to a WAV file; false with error (naming the file) when it cannot.
  bool StartRecording(const std::filesystem::path& path, std::string& error);
  bool StopRecording();  // finishes the file; false when a write failed (a full disk): the file is short
  bool IsRecording() const;
  int64_t RecordedFrames() const;

 private:
  struct Voice {
    uint32_t generation = 1;  // bumped whenever the voice is freed, so old handles go stale
    bool active = false;
    bool loop = false;
    bool fresh = true;    // not mixed yet: starts at its gain without a ramp
    bool fading = false;  // stopped: mixed once more down to silence (no click), then freed; handles stale
    AudioGroup group = AudioGroup::Effects;
    uint32_t clip = 0;      // index into clips_
    double position = 0.0;  // frames into the clip
    float volume = 1.0f;
    float pitch = 1.0f;
    float appliedGain = 0.0f;  // gain used at the end of the last mix, ramped towards the target
    uint64_t started = 0;      // play serial, to find the oldest
  };

  static void SDLCALL Callback(void* user, Uint8* stream, int bytes);
  void MixLocked(float* out, int frames);
  void AdvanceLocked(double frames);
  void AdvanceVoice(Voice& voice, double frames);  // output frames of time
  Voice* Find(SoundHandle sound);
  const Voice* Find(SoundHandle sound) const;
  void Free(Voice& voice);
  void StopVoice(Voice& voice);  // fades when it has been heard and is mixed for real, else frees
  float TargetGain(const Voice& voice) const;

  void DrainRecording();  // main thread: the device's recorded frames to the file

  mutable std::mutex mutex_;
  SDL_AudioDeviceID device_ = 0;
  bool ownsAudioSubsystem_ = false;
  int sampleRate_ = 48000;
  std::vector<std::unique_ptr<AudioClip>> clips_;  // stable addresses: Clip() pointers stay valid
  std::vector<Voice> voices_;
  uint64_t playSerial_ = 0;
  float master_ = 1.0f;
  float groupVolume_[kAudioGroupCount] = {1.0f, 1.0f};
  bool groupMuted_[kAudioGroupCount] = {false, false};
  bool paused_ = false;
  double pendingFrames_ = 0.0;  // silent device: time not yet whole frames
  bool warnedVoicesFull_ = false;
  float peak_ = 0.0f;

  // Recording. The silent device mixes into scratch_ in Update; a real device's callback copies its output
  // into ring_ (two seconds), which Update moves to the file through drain_. Both sized at StartRecording.
  WavWriter recorder_;
  bool recording_ = false;
  std::vector<float> scratch_;
  std::vector<float> ring_, drain_;
  size_t ringWrite_ = 0, ringFill_ = 0;  // floats
};

// -80 dB and below read as silence (0); 0 dB is 1.
float DecibelsToLinear(float decibels);

// The mix passes unchanged up to the knee and bends smoothly above it, never reaching the ceiling: many
// loud sources at once sound loud, not broken.
inline constexpr float kLimiterKnee = 0.8f;
inline constexpr float kLimiterCeiling = 0.98f;
float SoftLimit(float sample);

}  // namespace vl
