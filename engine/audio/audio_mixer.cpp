/*
 * Mixes a fixed set of voices into interleaved float stereo and keeps their time when there is no
 * device. Play fills a voice and returns its slot and generation; the volume setters change only
 * what TargetGain computes, and the next MixLocked ramps towards it. With a device, SDL's audio
 * thread enters through Callback and Update only drains the recording; without one, Update itself
 * advances or mixes the voices by game time. The mutex is not recursive, so the helpers
 * (MixLocked, AdvanceLocked, Find, Free, StopVoice, TargetGain) expect it held and take no lock.
 */
#include "engine/audio/audio_mixer.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/sound_library_messages.h"
#include "engine/core/log.h"

namespace vl {
namespace {

float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float SafePitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.05f, 8.0f) : 1.0f; }

// Doubles from 128 until the request fits, so 1000 gives 1024; anything above 4096 gives 8192,
// which still fits SDL's 16-bit field.
int DeviceBufferFrames(int frames) {  // SDL wants a power of two
  int n = 128;
  while (n < frames && n < 8192) n *= 2;
  return n;
}

}  // namespace

float SoftLimit(float x) {
  const float a = std::abs(x);
  // The negated comparison also catches NaN, which turns to 0 here. Above the knee the excess is
  // squeezed into the remaining 0.18: an input of 1.0 gives 0.8 + 0.18 * tanh(0.2 / 0.18), about
  // 0.945.
  if (!(a > kLimiterKnee)) return std::isfinite(x) ? x : 0.0f;
  // tanh has slope 1 at 0, so the curve joins the straight part without a kink.
  constexpr float kRoom = kLimiterCeiling - kLimiterKnee;
  const float bent = kLimiterKnee + kRoom * std::tanh((a - kLimiterKnee) / kRoom);
  return x < 0 ? -bent : bent;
}

// -20 dB gives 0.1. Gain is capped at +24 dB, about 15.8, and a value that is not finite is
// silence.
float DecibelsToLinear(float decibels) {
  if (!std::isfinite(decibels) || decibels <= -80.0f) return 0.0f;
  return std::pow(10.0f, std::min(decibels, 24.0f) / 20.0f);
}

// ---- Device ---------------------------------------------------------------------------------------------

AudioMixer::AudioMixer(const AudioMixerDef& def) {
  sampleRate_ = std::clamp(def.sampleRate, 8000, 192000);
  voices_.resize(static_cast<size_t>(std::max(1, def.maxVoices)));
  clips_.reserve(64);
  // Returning with device_ still 0 is what makes the mixer silent: Update then keeps the time. The
  // failure paths below rely on the same thing.
  if (def.silent) {
    Log("audio: headless; running silent");
    return;
  }
  RouteSoundLibraryMessages();  // a machine without a sound card hears of it once, from us
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(fmt::format("audio: no device ({}); running silent", SDL_GetError()));
    return;
  }
  ownsAudioSubsystem_ = true;

  SDL_AudioSpec want{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(DeviceBufferFrames(def.bufferFrames));
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Float stereo is what we mix; SDL converts if the hardware wants something else. The rate may differ:
  // we mix at whatever rate the device runs.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    LogWarning(fmt::format("audio: no device ({}); running silent", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    return;
  }
  // Stored before the device is unpaused, because the callback divides by this rate to find how
  // far each voice steps.
  sampleRate_ = have.freq;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log(fmt::format("audio: {} device at {} Hz, {} frames", driver ? driver : "?", have.freq, have.samples));
  SDL_PauseAudioDevice(device_, 0);  // the callback may run from here on
}

AudioMixer::~AudioMixer() {
  // The device closes first, so no callback can touch the ring or the voices while the recording
  // is drained and finished.
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
  device_ = 0;
  StopRecording();
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL AudioMixer::Callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  // A frame is two floats, 8 bytes, so 8192 bytes are 1024 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  std::lock_guard lock(mixer->mutex_);
  float* out = reinterpret_cast<float*>(stream);
  mixer->MixLocked(out, frames);
  if (!mixer->recording_) return;
  std::vector<float>& ring = mixer->ring_;
  const size_t size = ring.size();
  // The ring holds floats, not frames. When Update does not drain it in time the oldest output is
  // overwritten, and the fill count stops at the ring's size.
  for (int i = 0; i < 2 * frames; ++i) {
    ring[mixer->ringWrite_] = out[i];
    mixer->ringWrite_ = (mixer->ringWrite_ + 1) % size;
  }
  mixer->ringFill_ = std::min(size, mixer->ringFill_ + 2 * static_cast<size_t>(frames));
}

// ---- Clips ----------------------------------------------------------------------------------------------

ClipHandle AudioMixer::AddClip(AudioClip clip) {
  // Cleaned once here, so the mixing loop can read samples without checking them.
  for (float& s : clip.samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  // A clip with an implausible rate is taken to be at the output rate. This also keeps Position
  // from dividing by zero.
  if (clip.sampleRate < 1000 || clip.sampleRate > 384000) clip.sampleRate = sampleRate_;
  auto owned = std::make_unique<AudioClip>(std::move(clip));
  std::lock_guard lock(mutex_);
  clips_.push_back(std::move(owned));
  // Ids are the index plus one, so the first clip is 1 and 0 stays "no clip".
  return ClipHandle{static_cast<uint32_t>(clips_.size())};
}

// The pointer outlives the lock because clips are never removed and each sits in its own
// allocation, which growth of the list does not move.
const AudioClip* AudioMixer::Clip(ClipHandle clip) const {
  std::lock_guard lock(mutex_);
  return clip.id >= 1 && clip.id <= clips_.size() ? clips_[clip.id - 1].get() : nullptr;
}

double AudioMixer::ClipSeconds(ClipHandle clip) const {
  const AudioClip* c = Clip(clip);
  return c ? c->Seconds() : 0.0;
}

// ---- Sources --------------------------------------------------------------------------------------------

AudioMixer::Voice* AudioMixer::Find(SoundHandle sound) {
  // A handle matches only while its voice plays under the same generation. A reused slot has a
  // newer one, so an old handle cannot reach the sound that replaced its own.
  if (sound.slot >= voices_.size()) return nullptr;
  Voice& v = voices_[sound.slot];
  return v.active && !v.fading && v.generation == sound.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(SoundHandle sound) const {
  return const_cast<AudioMixer*>(this)->Find(sound);
}

void AudioMixer::Free(Voice& voice) {
  voice.active = false;
  voice.fading = false;
  if (++voice.generation == 0) voice.generation = 1;  // 0 means "never played"
}

void AudioMixer::StopVoice(Voice& voice) {
  // A ramp needs a later mix to play it. With neither device nor recording, or when the voice was
  // not yet mixed or last ended at zero gain, there is nothing to click and it is freed at once.
  const bool mixed = device_ != 0 || recording_;
  if (!mixed || voice.fresh || voice.appliedGain == 0.0f) {
    Free(voice);
    return;
  }
  // Cutting a sound mid-wave clicks: the next buffer ramps it down. Its handle goes stale now.
  voice.fading = true;
  voice.loop = true;  // a one-shot near its end still has samples for the ramp
  if (++voice.generation == 0) voice.generation = 1;
}

SoundHandle AudioMixer::Play(ClipHandle clip, const PlayParams& params) {
  std::lock_guard lock(mutex_);
  // Empty clips are refused here; wrapping and sample reads later depend on a length of at least
  // 1.
  if (clip.id < 1 || clip.id > clips_.size() || clips_[clip.id - 1]->samples.empty()) return {};
  Voice* slot = nullptr;
  // A free voice is taken at once; a fading one is only a fallback, since reusing it cuts its ramp
  // short.
  for (Voice& v : voices_)
    if (!v.active || v.fading) {
      slot = &v;
      if (!v.active) break;
    }
  if (slot && slot->fading) Free(*slot);
  if (!slot) {
    // All busy: cut the oldest one-shot, preferring effects over music. Loops are never cut.
    for (Voice& v : voices_) {
      if (v.loop) continue;
      // An effect replaces a music candidate whatever their ages, and within a group the lower
      // serial wins. With music started at 1 and effects at 5 and 3, the choice ends on the effect
      // at 3.
      const bool better = !slot || (v.group == AudioGroup::Effects && slot->group != AudioGroup::Effects) ||
                          (v.group == slot->group && v.started < slot->started);
      if (better) slot = &v;
    }
    if (!slot) {
      if (!warnedVoicesFull_)
        LogWarning(fmt::format("audio: all {} voices loop; a sound was dropped", voices_.size()));
      warnedVoicesFull_ = true;
      return {};
    }
    Free(*slot);
  }
  Voice& v = *slot;
  v.active = true;
  v.loop = params.loop;
  // Makes the first mix start at the target gain, so the applied gain left by the slot's previous
  // sound is not used.
  v.fresh = true;
  v.group = params.group;
  v.clip = clip.id - 1;
  v.position = 0.0;
  v.volume = SafeVolume(params.volume);
  v.pitch = SafePitch(params.pitch);
  v.started = ++playSerial_;
  // The generation was already bumped when the slot was last freed, so it differs from the handles
  // of earlier sounds there.
  return SoundHandle{static_cast<uint32_t>(slot - voices_.data()), v.generation};
}

void AudioMixer::Stop(SoundHandle sound) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(sound)) StopVoice(*v);
}

bool AudioMixer::IsPlaying(SoundHandle sound) const {
  std::lock_guard lock(mutex_);
  return Find(sound) != nullptr;
}

void AudioMixer::SetVolume(SoundHandle sound, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(sound)) v->volume = SafeVolume(volume);
}

void AudioMixer::SetPitch(SoundHandle sound, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(sound)) v->pitch = SafePitch(pitch);
}

void AudioMixer::SetLoop(SoundHandle sound, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(sound)) v->loop = loop;
}

double AudioMixer::Position(SoundHandle sound) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(sound);
  return v ? v->position / clips_[v->clip]->sampleRate : 0.0;
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.active && !v.fading) StopVoice(v);
}

void AudioMixer::StopGroup(AudioGroup group) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.active && !v.fading && v.group == group) StopVoice(v);
}

int AudioMixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active && !v.fading; }));
}

// ---- Volumes --------------------------------------------------------------------------------------------

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = SafeVolume(volume);
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) {
  std::lock_guard lock(mutex_);
  groupVolume_[static_cast<int>(group)] = SafeVolume(volume);
}

float AudioMixer::GroupVolume(AudioGroup group) const {
  std::lock_guard lock(mutex_);
  return groupVolume_[static_cast<int>(group)];
}

void AudioMixer::SetGroupMuted(AudioGroup group, bool muted) {
  std::lock_guard lock(mutex_);
  groupMuted_[static_cast<int>(group)] = muted;
}

bool AudioMixer::GroupMuted(AudioGroup group) const {
  std::lock_guard lock(mutex_);
  return groupMuted_[static_cast<int>(group)];
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioMixer::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

float AudioMixer::TargetGain(const Voice& voice) const {
  if (voice.fading) return 0.0f;
  const int g = static_cast<int>(voice.group);
  // The factors multiply: volume 0.5, group 0.8 and master 0.5 give 0.2. Muting leaves the group's
  // volume stored, so unmuting brings it back.
  return groupMuted_[g] ? 0.0f : voice.volume * groupVolume_[g] * master_;
}

// ---- Time and mixing ------------------------------------------------------------------------------------

void AudioMixer::Update(double seconds) {
  // A device that goes away (a headset unplugged) stops calling back; carry on silent so sources still end.
  // Closed outside the lock: closing waits for a callback that may be waiting for the lock.
  if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    LogWarning("audio: device lost; running silent");
  }
  if (device_ != 0) {
    DrainRecording();
    return;
  }
  std::unique_lock lock(mutex_);
  if (paused_ || !std::isfinite(seconds) || seconds <= 0.0) return;
  // The fraction is carried to the next call so that time does not drift: 0.0125 s at 44100 Hz is
  // 551.25 frames, of which 551 are used now and 0.25 waits.
  pendingFrames_ += seconds * sampleRate_;
  const double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  if (!recording_) {
    AdvanceLocked(whole);
    return;
  }
  // Recorded: mixed for real, a chunk at a time, so the file holds what a device would have played.
  const int chunk = static_cast<int>(scratch_.size() / 2);
  for (int64_t left = static_cast<int64_t>(whole); left > 0;) {
    const int n = static_cast<int>(std::min<int64_t>(left, chunk));
    MixLocked(scratch_.data(), n);
    recorder_.Write(scratch_.data(), n);
    left -= n;
  }
}

void AudioMixer::DrainRecording() {
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    if (!recording_ || ringFill_ == 0) return;
    const size_t size = ring_.size();
    // The oldest float lies ringFill_ behind the write position; adding size first keeps the
    // unsigned subtraction from wrapping. With size 8, write 2 and fill 4 it starts at 6 and reads
    // 6, 7, 0, 1.
    const size_t start = (ringWrite_ + size - ringFill_) % size;
    for (size_t i = 0; i < ringFill_; ++i) drain_[i] = ring_[(start + i) % size];
    count = ringFill_;
    ringFill_ = 0;
  }
  // Written after the lock is released, so the audio callback does not wait for the disk.
  recorder_.Write(drain_.data(), static_cast<int>(count / 2));
}

float AudioMixer::Peak() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

void AudioMixer::ResetPeak() {
  std::lock_guard lock(mutex_);
  peak_ = 0.0f;
}

bool AudioMixer::StartRecording(const std::filesystem::path& path, std::string& error) {
  // Ends any recording in progress, and must come before the lock because it takes the same mutex.
  StopRecording();
  // Sized before the file opens and before the flag is set: the callback never sees them grow.
  std::lock_guard lock(mutex_);
  scratch_.assign(2 * 1024, 0.0f);
  // Two seconds of stereo: 192000 floats at 48 kHz.
  ring_.assign(static_cast<size_t>(sampleRate_) * 2 * 2, 0.0f);
  drain_.assign(ring_.size(), 0.0f);
  ringWrite_ = ringFill_ = 0;
  if (!recorder_.Open(path, sampleRate_, error)) return false;
  recording_ = true;
  return true;
}

bool AudioMixer::StopRecording() {
  if (!IsRecording()) return true;
  // Drained while the flag is still set, since DrainRecording does nothing once it is cleared.
  DrainRecording();
  std::lock_guard lock(mutex_);
  recording_ = false;
  recorder_.Close();
  return !recorder_.failed();
}

bool AudioMixer::IsRecording() const {
  std::lock_guard lock(mutex_);
  return recording_;
}

int64_t AudioMixer::RecordedFrames() const {
  std::lock_guard lock(mutex_);
  // Counts frames still waiting in the ring as well as those written; two floats make one frame.
  return recorder_.framesWritten() + static_cast<int64_t>(ringFill_ / 2);
}

void AudioMixer::AdvanceLocked(double frames) {
  for (Voice& v : voices_) {
    // No mix will play the ramp on this path, so a voice still fading from earlier is simply
    // released.
    if (v.active && v.fading) Free(v);
    if (v.active) AdvanceVoice(v, frames);
  }
}

void AudioMixer::AdvanceVoice(Voice& v, double frames) {
  const AudioClip& clip = *clips_[v.clip];
  const double length = static_cast<double>(clip.samples.size());
  // Output frames become clip frames: 800 frames at pitch 1 move a 24000 Hz clip by 400 at 48000
  // Hz output. A loop of 1000 frames that reaches 1300 wraps to 300.
  v.position += frames * static_cast<double>(v.pitch) * clip.sampleRate / sampleRate_;
  if (v.position < length) return;
  if (v.loop)
    v.position = std::fmod(v.position, length);
  else
    Free(v);
}

void AudioMixer::MixInto(float* out, int frames) {
  assert(out || frames <= 0);
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

void AudioMixer::MixLocked(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  // Positions and gains stay untouched, so sources resume where they were, and a fade begun before
  // or during the pause finishes afterwards.
  if (paused_) return;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const float target = TargetGain(v);
    const float startGain = v.fresh ? target : v.appliedGain;
    v.fresh = false;
    v.appliedGain = target;
    if (startGain == 0.0f && target == 0.0f) {  // inaudible: keep its time only
      if (v.fading)
        Free(v);
      else
        AdvanceVoice(v, frames);
      continue;
    }
    const AudioClip& clip = *clips_[v.clip];
    const float* data = clip.samples.data();
    const int64_t length = static_cast<int64_t>(clip.samples.size());
    const double step = static_cast<double>(v.pitch) * clip.sampleRate / sampleRate_;
    // A volume change ramps across this buffer instead of jumping, which would click.
    const float gainStep = (target - startGain) / static_cast<float>(frames);
    double position = v.position;
    bool ended = false;
    for (int i = 0; i < frames; ++i) {
      // Position is below length on entry and is wrapped or ended after each step, so index is a
      // valid sample.
      const int64_t index = static_cast<int64_t>(position);
      const float frac = static_cast<float>(position - static_cast<double>(index));
      const float a = data[index];
      // Interpolates towards the next sample: at 10.25 between 0.4 and 0.8 the value is 0.5. Past
      // the last sample a loop blends into its first and a one-shot into silence.
      const float b = index + 1 < length ? data[index + 1] : (v.loop ? data[0] : 0.0f);
      // Using i + 1 lands the last frame on the target: from gain 1 to 0 over 4 frames the gains
      // are 0.75, 0.5, 0.25 and 0.
      const float sample = (a + (b - a) * frac) * (startGain + gainStep * static_cast<float>(i + 1));
      out[2 * i] += sample;
      out[2 * i + 1] += sample;
      position += step;
      if (position >= static_cast<double>(length)) {
        if (!v.loop) {
          ended = true;
          break;
        }
        // A remainder rather than one subtraction, because a step can be longer than a very short
        // clip.
        position = std::fmod(position, static_cast<double>(length));
      }
    }
    v.position = position;
    // One buffer is the whole fade, so a stopped voice has reached zero gain by now and can be
    // reused.
    if (ended || v.fading) Free(v);
  }
  float peak = peak_;
  for (int i = 0; i < 2 * frames; ++i) {
    // Limited only after all voices are summed, since it is their total that can exceed the range.
    out[i] = SoftLimit(out[i]);
    peak = std::max(peak, std::abs(out[i]));
  }
  peak_ = peak;
}

}  // namespace vl
