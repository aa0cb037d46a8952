/*
 * Drives AudioMixer mostly with the silent device, where playback moves only when a test calls
 * MixInto or Update, so positions and samples can be checked exactly. AddClip gives a clip handle,
 * Play turns it into a sound handle, and that handle steers one voice until the sound ends or is
 * stopped. Output is interleaved stereo: frame i is at 2i and 2i + 1. Later tests open SDL
 * devices, mix on a second thread and count allocations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/log.h"

namespace vl {
namespace {

// Clips and mixer share this rate, so at pitch 1 one output frame uses up one clip frame.
constexpr int kRate = 48000;

// With every sample alike, the output level shows the gain directly, wherever playback is.
AudioClip Constant(float value, int frames, int rate = kRate) {
  AudioClip c;
  c.name = "constant";
  c.sampleRate = rate;
  c.samples.assign(static_cast<size_t>(frames), value);
  return c;
}

AudioClip Ramp(int frames) {  // sample i = i / frames: the output shows where playback is
  AudioClip c;
  c.name = "ramp";
  c.sampleRate = kRate;
  for (int i = 0; i < frames; ++i) c.samples.push_back(static_cast<float>(i) / frames);
  return c;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // The optional tells a variable that was unset, and must be removed again, from one that was
    // set to an empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

class Mixer : public testing::Test {
 protected:
  // Silent, so no device thread moves the sources between a test's own calls.
  static AudioMixerDef Def(int voices = 8) {
    AudioMixerDef def;
    def.sampleRate = kRate;
    def.maxVoices = voices;
    def.silent = true;
    return def;
  }

  std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);  // garbage: MixInto must overwrite it
    mixer.MixInto(out.data(), frames);
    return out;
  }

  // Frames mixed until the sound ends, at most `limit`.
  int FramesUntilEnd(SoundHandle s, int limit) {
    // One frame per call makes the count exact. A result equal to `limit` can also mean that the
    // sound was still playing.
    int frames = 0;
    while (mixer.IsPlaying(s) && frames < limit) {
      Mix(1);
      ++frames;
    }
    return frames;
  }

  // Declared before the mixer, so the capture is already running when the mixer's constructor
  // logs.
  LogCapture log;  // keeps the test output quiet about the silent device
  AudioMixer mixer{Def()};
};

// ---- Sources --------------------------------------------------------------------------------------------

TEST_F(Mixer, AOneShotEndsAfterItsLastFrameAndFreesItsVoice) {
  const ClipHandle clip = mixer.AddClip(Constant(0.5f, 100));
  const SoundHandle s = mixer.Play(clip);
  ASSERT_TRUE(s);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  std::vector<float> out = Mix(99);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // Index 197 is the right channel of frame 98, the last of the 99 mixed.
  EXPECT_FLOAT_EQ(out[197], 0.5f);
  EXPECT_TRUE(mixer.IsPlaying(s));
  // One clip frame is left, so frame 0 of this buffer sounds and frame 1, at index 2, is past the
  // end.
  out = Mix(10);
  EXPECT_FLOAT_EQ(out[0], 0.5f) << "the 100th frame still sounds";
  EXPECT_FLOAT_EQ(out[2], 0.0f) << "then silence";
  EXPECT_FALSE(mixer.IsPlaying(s));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(Mixer, ALoopWrapsToItsStartAndKeepsPlaying) {
  const ClipHandle clip = mixer.AddClip(Ramp(4));
  const SoundHandle s = mixer.Play(clip, {.loop = true});
  const std::vector<float> out = Mix(10);
  const float expected[] = {0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f};
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << "frame " << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i]) << "right channel, frame " << i;
  }
  EXPECT_TRUE(mixer.IsPlaying(s));
  // Ten frames are two laps of four and two more, so two remain in this lap; the bound allows up
  // to a whole lap.
  mixer.SetLoop(s, false);  // let it run out
  EXPECT_LE(FramesUntilEnd(s, 10), 4);
}

// At pitch 0.5 the position moves half a sample per frame. Frame 7 is at 3.5, between the last
// sample and the first: (0.8 + 0.2) / 2 = 0.5. Frame 8 reaches 4 and wraps to 0. Holding the last
// sample or fading to zero at the seam would give another value at frame 7.
TEST_F(Mixer, ALoopInterpolatesAcrossItsSeamIntoItsFirstSample) {
  AudioClip clip = Constant(0.0f, 4);
  clip.samples = {0.2f, 0.4f, 0.6f, 0.8f};
  const SoundHandle s = mixer.Play(mixer.AddClip(clip), {.pitch = 0.5f, .loop = true});
  const std::vector<float> out = Mix(10);
  const float expected[] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.5f /* halfway from 0.8 back to 0.2 */,
                            0.2f, 0.3f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << "frame " << i;
  EXPECT_TRUE(mixer.IsPlaying(s));
}

struct PitchCase {
  float pitch;
  int frames;  // output frames a 1,000-frame clip lasts
};

// The length in output frames is 1000 / pitch: 2000 at 0.5, 250 at 4. At pitch 2 the frames read
// samples 0, 2 and 4 of the ramp, hence 0.002 and 0.004.
TEST_F(Mixer, PitchScalesThePlaybackRateAndSoTheDuration) {
  const PitchCase cases[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {4.0f, 250}};
  const ClipHandle clip = mixer.AddClip(Ramp(1000));
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.pitch);
    const SoundHandle s = mixer.Play(clip, {.pitch = c.pitch});
    EXPECT_EQ(FramesUntilEnd(s, 10000), c.frames);
  }
  const SoundHandle s = mixer.Play(clip, {.pitch = 2.0f});
  const std::vector<float> out = Mix(3);
  EXPECT_FLOAT_EQ(out[2], 0.002f) << "every other sample";
  EXPECT_FLOAT_EQ(out[4], 0.004f);
  mixer.Stop(s);
}

TEST_F(Mixer, AClipAtAnotherRateIsResampledToTheOutput) {
  const ClipHandle clip = mixer.AddClip(Constant(0.25f, 4410, 44100));  // 0.1 s
  const SoundHandle s = mixer.Play(clip);
  EXPECT_NEAR(FramesUntilEnd(s, 10000), 4800, 1);  // 4410 × 48000 / 44100, give or take rounding
  // The length in seconds goes by the clip's own rate, 4410 / 44100, not by the mixer's.
  EXPECT_NEAR(mixer.ClipSeconds(clip), 0.1, 1e-9);
}

TEST_F(Mixer, PitchChangesApplyWhilePlaying) {
  const ClipHandle clip = mixer.AddClip(Ramp(1000));
  const SoundHandle s = mixer.Play(clip);
  // Leaves 900 of the 1,000 frames, which last 300 at pitch 3.
  Mix(100);
  mixer.SetPitch(s, 3.0f);
  EXPECT_EQ(FramesUntilEnd(s, 10000), 300);
}

// At pitch 2 the 0.5 s clip ends after 0.25 s, so it is alive at 0.24 and gone at 0.26. Position
// counts seconds within the clip, not elapsed time: at 0.26 s the half-speed loop is at 0.13. The
// normal source ends between 0.26 and 0.51.
TEST_F(Mixer, UpdateOfTheSilentDeviceAdvancesSourcesBySecondsAtTheirPitch) {
  const ClipHandle clip = mixer.AddClip(Constant(0.5f, kRate / 2));  // 0.5 s
  const SoundHandle normal = mixer.Play(clip);
  const SoundHandle fast = mixer.Play(clip, {.pitch = 2.0f});
  const SoundHandle loop = mixer.Play(clip, {.pitch = 0.5f, .loop = true});
  mixer.Update(0.24);
  EXPECT_TRUE(mixer.IsPlaying(fast));
  mixer.Update(0.02);
  EXPECT_FALSE(mixer.IsPlaying(fast));
  EXPECT_TRUE(mixer.IsPlaying(normal));
  EXPECT_NEAR(mixer.Position(normal), 0.26, 1e-4);
  EXPECT_NEAR(mixer.Position(loop), 0.13, 1e-4);
  mixer.Update(0.25);
  EXPECT_FALSE(mixer.IsPlaying(normal));
  mixer.Update(0.49);  // 1 s in: the half-speed loop has just wrapped
  // A loop just short of its wrap would read close to 0.5 here, so this also checks that the wrap
  // happened.
  EXPECT_NEAR(mixer.Position(loop), 0.0, 1e-4);
  EXPECT_TRUE(mixer.IsPlaying(loop));
}

// A handle is a slot and a generation. The slot is used again once its sound ends, and only the
// generation tells the old sound from the new one.
TEST_F(Mixer, AStaleHandleIsIgnoredEvenWhenItsVoiceIsReused) {
  const ClipHandle clip = mixer.AddClip(Constant(0.5f, 10));
  const SoundHandle first = mixer.Play(clip);
  Mix(20);
  ASSERT_FALSE(mixer.IsPlaying(first));
  const SoundHandle second = mixer.Play(clip, {.loop = true});
  // Asserted, because with different slots the calls below would prove nothing about reuse.
  ASSERT_EQ(second.slot, first.slot) << "the freed voice is reused";
  ASSERT_NE(second.generation, first.generation);

  // If the slot alone were matched, these calls would stop or silence the second sound, which must
  // still play at 0.5.
  mixer.Stop(first);
  mixer.SetVolume(first, 0.0f);
  mixer.SetPitch(first, 8.0f);
  mixer.SetLoop(first, false);
  EXPECT_TRUE(mixer.IsPlaying(second));
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
  EXPECT_EQ(mixer.Position(first), 0.0);

  mixer.Stop(second);
  EXPECT_FALSE(mixer.IsPlaying(second));
  mixer.Stop(second);  // twice is harmless
  mixer.Stop(SoundHandle{});
  EXPECT_FALSE(mixer.IsPlaying(SoundHandle{}));
  // The slot is far beyond the eight voices, so it has to be checked against the range before a
  // voice is looked up.
  EXPECT_FALSE(mixer.IsPlaying(SoundHandle{9999, 1}));
}

TEST_F(Mixer, UnknownOrEmptyClipsGiveNoSound) {
  EXPECT_FALSE(mixer.Play(ClipHandle{}));
  EXPECT_FALSE(mixer.Play(ClipHandle{42}));
  EXPECT_FALSE(mixer.Play(mixer.AddClip(AudioClip{})));
  EXPECT_EQ(mixer.Clip(ClipHandle{42}), nullptr);
  EXPECT_EQ(mixer.ClipSeconds(ClipHandle{42}), 0.0);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// A NaN volume reads as 0 and a NaN pitch as 1, and the master volume is clamped to 1. Samples are
// cleaned as well: NaN becomes 0 and 7 becomes 1.
TEST_F(Mixer, BadSamplesAndBadParametersAreTamed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  AudioClip clip = Constant(0.5f, 100);
  clip.samples[0] = nan;
  clip.samples[1] = 7.0f;
  const SoundHandle s = mixer.Play(mixer.AddClip(clip), {.volume = nan, .pitch = nan, .loop = true});
  mixer.SetMasterVolume(5.0f);
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
  std::vector<float> out = Mix(3);
  EXPECT_EQ(out[0], 0.0f) << "NaN volume reads as silence";
  mixer.SetVolume(s, 0.5f);
  // 3 + 97 frames make one lap of the 100-frame loop. This buffer also takes up the ramp to the
  // new volume, so the next one is at a steady 0.5.
  Mix(97);  // back to the clip's start (pitch NaN read as 1)
  out = Mix(3);
  EXPECT_FLOAT_EQ(out[0], 0.0f) << "NaN sample reads 0";
  EXPECT_FLOAT_EQ(out[2], 0.5f) << "7 is clamped to 1 (at half volume)";
  EXPECT_FLOAT_EQ(out[4], 0.25f);
}

// ---- Volumes --------------------------------------------------------------------------------------------

struct VolumeCase {
  const char* name;
  float volume, master, group;
  bool muted;
  float expected;  // output for a constant 0.8 clip
};

TEST_F(Mixer, SourceGroupAndMasterVolumesMultiply) {
  // The expected level is 0.8 × source × master × group, each at most 1: all at half gives 0.8 ×
  // 0.125 = 0.1.
  const VolumeCase cases[] = {
      {"all full", 1, 1, 1, false, 0.8f},           {"source half", 0.5f, 1, 1, false, 0.4f},
      {"master quarter", 1, 0.25f, 1, false, 0.2f}, {"group half", 1, 1, 0.5f, false, 0.4f},
      {"all half", 0.5f, 0.5f, 0.5f, false, 0.1f},  {"master off", 1, 0, 1, false, 0.0f},
      {"muted group", 1, 1, 1, true, 0.0f},         {"source above 1 is clamped", 3, 1, 1, false, 0.8f},
  };
  const ClipHandle clip = mixer.AddClip(Constant(0.8f, 1000));
  for (AudioGroup group : {AudioGroup::Effects, AudioGroup::Music}) {
    for (const VolumeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (group == AudioGroup::Music ? " (music)" : " (effects)"));
      // The last case's source must go first, or it would add to the mix. The volumes are set
      // before Play, so the new source starts at its level without a ramp and all four frames can
      // be compared.
      mixer.StopAll();
      mixer.SetMasterVolume(c.master);
      mixer.SetGroupVolume(group, c.group);
      mixer.SetGroupMuted(group, c.muted);
      mixer.Play(clip, {.volume = c.volume, .group = group});
      const std::vector<float> out = Mix(4);
      for (float v : out) EXPECT_NEAR(v, c.expected, 1e-6f);
    }
    mixer.SetGroupVolume(group, 1);
    mixer.SetGroupMuted(group, false);
  }
}

// Two sources make 0.6, which passes unchanged. Three make 0.9 and four 1.2, both above the knee.
// The limiter has to keep 1.2 below 1 and still above its result for 0.9, which clipping would not
// do.
TEST_F(Mixer, SourcesAddUpAndTheSumIsBentBelowFullScale) {
  const ClipHandle clip = mixer.AddClip(Constant(0.3f, 1000));
  mixer.Play(clip);
  mixer.Play(clip);
  EXPECT_NEAR(Mix(1)[0], 0.6f, 1e-6f) << "below the knee the sum is exact";
  mixer.Play(clip);
  const float three = Mix(1)[0];
  mixer.Play(clip);
  const float four = Mix(1)[0];
  EXPECT_GT(three, kLimiterKnee);
  EXPECT_GT(four, three) << "louder stays louder";
  EXPECT_LT(four, 1.0f);
}

TEST(MixerLimiter, WithEveryVoiceBusyAtFullLevelTheOutputStaysBelowFullScale) {
  AudioMixerDef def;
  def.silent = true;
  def.maxVoices = 48;
  AudioMixer mixer(def);
  // Full-scale square waves in phase: the worst a mix can be.
  AudioClip square = Constant(1.0f, 4800);
  // 50 frames up and 50 down, so the 4,800 frames hold whole periods and the loops meet without a
  // break. All voices start on the same frame and stay in phase, so the raw sum swings between -48
  // and 48.
  for (size_t i = 0; i < square.samples.size(); ++i) square.samples[i] = (i / 50) % 2 ? -1.0f : 1.0f;
  const ClipHandle clip = mixer.AddClip(square);
  for (int i = 0; i < def.maxVoices; ++i) mixer.Play(clip, {.loop = true});
  ASSERT_EQ(mixer.ActiveVoices(), 48);
  std::vector<float> out(2 * 4800);
  mixer.MixInto(out.data(), 4800);
  float loudest = 0.0f;
  for (float v : out) loudest = std::max(loudest, std::abs(v));
  EXPECT_LT(loudest, 1.0f);
  // The lower bound rules out a limiter that keeps below full scale by turning the mix far down.
  EXPECT_GT(loudest, 0.95f);
  // Peak reports the level after the limiter, not the raw sum.
  EXPECT_FLOAT_EQ(mixer.Peak(), loudest);
  EXPECT_FLOAT_EQ(SoftLimit(-3.0f), -SoftLimit(3.0f)) << "both halves of the wave alike";
}

TEST_F(Mixer, AVolumeChangeRampsOverOneBufferInsteadOfJumping) {
  const ClipHandle clip = mixer.AddClip(Constant(0.75f, 10000));
  mixer.Play(clip);
  // Gives the source a buffer at full gain, so the change below has a level to ramp from.
  Mix(8);
  mixer.SetMasterVolume(0.2f);
  const std::vector<float> ramp = Mix(8);
  // The gain falls from 1 to 0.2 in eight steps of 0.1, and frame i has already taken i + 1 of
  // them: frame 0 is 0.75 × 0.9 = 0.675, frame 7 is 0.75 × 0.2 = 0.15. The buffer after it stays
  // at 0.15.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(ramp[2 * i], 0.75f * (1.0f - 0.1f * (i + 1)), 1e-5f) << "frame " << i;
  for (float v : Mix(8)) EXPECT_NEAR(v, 0.15f, 1e-6f);
}

TEST_F(Mixer, MutedAndStoppedGroupsLeaveTheOtherGroupAlone) {
  // The two levels differ, so the output shows which group is heard.
  const ClipHandle low = mixer.AddClip(Constant(0.1f, 1000));
  const ClipHandle high = mixer.AddClip(Constant(0.4f, 1000));
  const SoundHandle music = mixer.Play(low, {.loop = true, .group = AudioGroup::Music});
  const SoundHandle effect = mixer.Play(high);
  mixer.SetGroupMuted(AudioGroup::Music, true);
  EXPECT_NEAR(Mix(1)[0], 0.4f, 1e-6f);
  mixer.SetGroupMuted(AudioGroup::Music, false);
  mixer.StopGroup(AudioGroup::Effects);
  EXPECT_FALSE(mixer.IsPlaying(effect));
  EXPECT_TRUE(mixer.IsPlaying(music));
  // A ramp lasts one buffer, here a single frame, so the next Mix is at full level.
  Mix(1);  // the music ramps back in from mute
  EXPECT_NEAR(Mix(1)[0], 0.1f, 1e-6f);
}

// A source that cannot be heard must still move on, or it would hold its voice for as long as the
// group is muted.
TEST_F(Mixer, AMutedOneShotStillEndsOnTime) {
  mixer.SetGroupMuted(AudioGroup::Effects, true);
  const SoundHandle s = mixer.Play(mixer.AddClip(Constant(1.0f, 100)));
  Mix(99);
  EXPECT_TRUE(mixer.IsPlaying(s));
  Mix(1);
  EXPECT_FALSE(mixer.IsPlaying(s));
}

TEST_F(Mixer, PausedOutputIsSilentAndSourcesHoldTheirPlace) {
  const SoundHandle s = mixer.Play(mixer.AddClip(Ramp(100)));
  Mix(10);
  mixer.SetPaused(true);
  // Five times the clip's length: a source that moved on while paused would have ended.
  for (float v : Mix(500)) EXPECT_EQ(v, 0.0f);
  mixer.Update(1.0);
  EXPECT_TRUE(mixer.IsPlaying(s));
  mixer.SetPaused(false);
  // Ten frames were played before the pause, and sample 10 of the ramp is 10 / 100.
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.1f);
}

// The gain is 10^(dB / 20): -20 gives 0.1 and -6.0206 gives 0.5. From -80 down, and for NaN,
// silence is expected.
TEST(MixerDecibels, DecibelsMapToLinearGainWithMinus80AsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, float> cases[] = {{0, 1},   {-6.0206f, 0.5f}, {-20, 0.1f},
                                           {-80, 0}, {-200, 0},        {nan, 0}};
  for (auto [db, linear] : cases) EXPECT_NEAR(DecibelsToLinear(db), linear, 1e-4f) << db << " dB";
}

// ---- Voices ---------------------------------------------------------------------------------------------

TEST(MixerVoices, WhenAllVoicesAreBusyTheOldestOneShotIsCutButLoopsNever) {
  LogCapture log;
  AudioMixerDef def;
  def.silent = true;
  def.maxVoices = 3;
  AudioMixer mixer(def);
  const ClipHandle clip = mixer.AddClip(Constant(0.1f, 1000));
  // The loop starts first, so it is the oldest source of all. A rule that went by age alone would
  // cut it instead of the oldest one-shot.
  const SoundHandle loop = mixer.Play(clip, {.loop = true});
  const SoundHandle oldest = mixer.Play(clip);
  const SoundHandle newer = mixer.Play(clip);
  const SoundHandle newest = mixer.Play(clip);
  EXPECT_TRUE(mixer.IsPlaying(loop));
  EXPECT_FALSE(mixer.IsPlaying(oldest));
  EXPECT_TRUE(mixer.IsPlaying(newer));
  EXPECT_TRUE(mixer.IsPlaying(newest));

  mixer.StopAll();
  // With a loop in each of the three voices there is none to take, so Play must give back an empty
  // handle and leave the loops running.
  for (int i = 0; i < 3; ++i) mixer.Play(clip, {.loop = true});
  EXPECT_FALSE(mixer.Play(clip));
  EXPECT_FALSE(mixer.Play(clip));
  EXPECT_EQ(mixer.ActiveVoices(), 3);
  int warnings = 0;
  for (const LogEntry& e : log.Entries()) warnings += e.text.find("voices loop") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "said once, not per dropped sound";
}

// ---- Devices --------------------------------------------------------------------------------------------

int CountContaining(const LogCapture& log, std::string_view part) {
  // Counts entries, not occurrences: an entry that holds the text twice adds one.
  int n = 0;
  for (const LogEntry& e : log.Entries()) n += e.text.find(part) != std::string::npos;
  return n;
}

TEST(MixerDevice, WithoutADeviceItRunsSilentSaysSoOnceAndStillKeepsTime) {
  // Set before the mixer is built, because its constructor opens the device. Declared first, it is
  // also restored last, after the mixer is gone.
  ScopedEnv env("SDL_AUDIODRIVER", "vellmora_no_such_driver");
  LogCapture log;
  AudioMixer mixer;
  EXPECT_TRUE(mixer.IsSilent());
  // Asserted, since the next line reads the first entry and needs one to exist.
  ASSERT_EQ(CountContaining(log, "running silent"), 1);
  EXPECT_EQ(log.Entries().front().text.rfind("audio: no device (", 0), 0u) << log.Entries().front().text;

  // The length comes from the mixer's own rate, so the clip lasts 0.25 s whichever rate was
  // chosen.
  const ClipHandle clip = mixer.AddClip(Constant(0.5f, mixer.SampleRate() / 4));  // 0.25 s
  const SoundHandle shot = mixer.Play(clip);
  const SoundHandle loop = mixer.Play(clip, {.loop = true});
  mixer.SetVolume(shot, 0.5f);
  for (int i = 0; i < 12; ++i) mixer.Update(0.02);  // 0.24 s
  EXPECT_TRUE(mixer.IsPlaying(shot));
  // The thirteenth step brings the time to 0.26 s, past the end of the one-shot.
  mixer.Update(0.02);
  EXPECT_FALSE(mixer.IsPlaying(shot));
  mixer.Update(10.0);
  EXPECT_TRUE(mixer.IsPlaying(loop));
  // The loop has run 10.26 s, which is 41 laps of 0.25 s and 0.01 s more.
  EXPECT_NEAR(mixer.Position(loop), std::fmod(10.26, 0.25), 1e-3);
  EXPECT_EQ(CountContaining(log, "running silent"), 1);
}

TEST(MixerDevice, HeadlessRunsUseTheSilentDeviceDirectly) {
  // This driver can be opened, so the silence below comes from def.silent and not from a device
  // that failed.
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  LogCapture log;
  AudioMixerDef def;
  def.silent = true;
  AudioMixer mixer(def);
  EXPECT_TRUE(mixer.IsSilent());
  EXPECT_TRUE(log.Contains("audio: headless; running silent"));
  EXPECT_EQ(CountContaining(log, "no device"), 0);
}

TEST(MixerDevice, ARealDeviceMixesOnItsOwnThread) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  LogCapture log;
  AudioMixer mixer;
  ASSERT_FALSE(mixer.IsSilent()) << "SDL's dummy driver should always open";
  EXPECT_GT(mixer.SampleRate(), 0);
  const ClipHandle clip = mixer.AddClip(Constant(0.5f, 10 * mixer.SampleRate()));
  // Looping, so the device's thread cannot bring it to an end between these calls.
  const SoundHandle s = mixer.Play(clip, {.loop = true});
  mixer.Update(100.0);  // the device keeps its own time: this does nothing
  EXPECT_TRUE(mixer.IsPlaying(s));
  mixer.Stop(s);
  EXPECT_FALSE(mixer.IsPlaying(s));
}

// ---- Threads and allocation -----------------------------------------------------------------------------

TEST_F(Mixer, MainThreadCallsRaceSafelyWithAMixingThread) {
  const ClipHandle clip = mixer.AddClip(Ramp(300));
  std::atomic<bool> stop{false};
  std::atomic<bool> bad{false};
  std::thread callback([&] {
    std::vector<float> out(512);
    while (!stop.load()) {
      mixer.MixInto(out.data(), 256);
      // Written as a negated range test so that NaN counts as bad too: comparisons with NaN are
      // false.
      for (float v : out)
        if (!(v >= -1.0f && v <= 1.0f)) bad = true;
    }
  });
  // The pitch runs from 0.5 to 2. Every third sound loops and odd rounds stop theirs, so loops
  // from even rounds stay and fill the voices. Play may then return an empty handle, which the
  // setters have to accept.
  for (int i = 0; i < 5000; ++i) {
    const SoundHandle s = mixer.Play(clip, {.volume = 0.1f, .loop = i % 3 == 0});
    mixer.SetPitch(s, 0.5f + (i % 7) * 0.25f);
    mixer.SetMasterVolume((i % 10) / 10.0f);
    if (i % 2) mixer.Stop(s);
    // Adds to the clips while the other thread may be reading them.
    if (i % 100 == 0) mixer.AddClip(Constant(0.1f, 64));
  }
  // Must come before join, because the thread leaves its loop only once it sees the flag.
  stop = true;
  callback.join();
  EXPECT_FALSE(bad.load());
}

TEST_F(Mixer, MixingAndPlayingDoNotAllocateOnceWarm) {
  // Without the counter a difference of zero would prove nothing, so the test is skipped, not
  // passed.
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  const ClipHandle clip = mixer.AddClip(Ramp(2000));
  std::vector<float> out(2048);
  // Warms up with the buffer size used below, so that memory taken on first use is not counted.
  mixer.Play(clip, {.loop = true});
  mixer.MixInto(out.data(), 1024);
  const uint64_t before = AllocationCount();
  // A one-shot lasts 2000 / 1.5, about 1,334 output frames, and a round moves on by 1,024 mixed
  // frames and 0.02 s. Each shot therefore runs out within its round, and the loop covers ending
  // sounds and reusing voices as well as mixing.
  for (int i = 0; i < 100; ++i) {
    const SoundHandle s = mixer.Play(clip, {.pitch = 1.5f});
    mixer.SetVolume(s, 0.5f);
    mixer.MixInto(out.data(), 1024);
    mixer.Update(0.02);
    if (i % 2) mixer.Stop(s);
  }
  // Read before the check, so that nothing GoogleTest allocates is counted.
  const uint64_t allocations = AllocationCount() - before;
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace vl
