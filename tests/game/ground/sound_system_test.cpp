/*
 * Plays sounds through the static SoundPlayer calls and reads the outcome from a silent mixer, the
 * stored preferences and the log. Make loads the config into a new system and points SoundPlayer
 * at it, so a test changes the config or the preferences before it calls Make. Nothing runs by
 * itself: mixer.Update ages the voices, system->Update follows it where an end action is due, and
 * the engine's unscaledTime is set by hand to space requests. Two systems built one after the
 * other over the same preferences stand for two runs of the game.
 */
#include "game/ground/sound_system.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/ground/sound_player.h"
#include "support/prefs_fixture.h"

namespace game {
namespace {

// One rate for the mixer and the synthesised clips; the default 0.05 s tone is 400 sample frames.
constexpr int kRate = 8000;

SoundClipEntry Tone(std::string name, float seconds = 0.05f) {
  SoundClipEntry e;
  e.Name = std::move(name);
  e.Synth.seconds = seconds;
  return e;
}

// A small game's worth of sounds: one-shots, a two-clip sound, a loop and music.
SoundConfig Sounds() {
  SoundConfig c;
  c.SoundsList.push_back({"Click", 1.0f, {Tone("click")}});
  c.SoundsList.push_back({"Coin", 0.5f, {Tone("coin_a"), Tone("coin_b")}});
  c.SoundsList.push_back({"Cut_Sand", 0.7f, {Tone("cut", 0.5f)}});
  // No test plays this by name: it is already sounding when Make returns, which is why Effects()
  // has to discount it.
  c.SoundsList.push_back({"BackgroundMusic", 0.4f, {Tone("tune", 1.0f)}});
  // A listed name without clips, to be told apart from a name that is not listed.
  c.SoundsList.push_back({"Empty", 1.0f, {}});
  return c;
}

SoundSystem::ClipMaker Synthesising() {
  return [](const SoundClipEntry& e, std::string_view name, std::string& error) {
    return MakeSoundClip(e, name, kRate, {}, nullptr, error);
  };
}

class SoundSystemTest : public vl::testing::PrefsFixture {
 protected:
  SoundSystemTest() : mixer(Def()) {}
  // Runs before the members are destroyed, so SoundPlayer has let go of the system by the time it
  // is deleted.
  ~SoundSystemTest() override { SoundPlayer::Initialize(nullptr); }
  static vl::AudioMixerDef Def() {
    vl::AudioMixerDef def;
    def.silent = true;
    def.sampleRate = kRate;
    return def;
  }
  // The result belongs in the member `system`: Effects() reads it there, and SoundPlayer keeps
  // using the object after the call.
  std::unique_ptr<SoundSystem> Make(const SoundSystem::ClipMaker& maker = Synthesising()) {
    auto system = std::make_unique<SoundSystem>(&mixer);
    system->Load(config, maker);
    SoundPlayer::Initialize(system.get());
    return system;
  }
  // Voices other than music. With a null maker the music counts as playing but holds no voice, so
  // this would give 0 - 1 = -1; read mixer.ActiveVoices() directly in that case.
  int Effects() const { return mixer.ActiveVoices() - (system && system->MusicPlaying() ? 1 : 0); }

  SoundConfig config = Sounds();
  vl::AudioMixer mixer;
  // Declared after the mixer so that it is destroyed first, since it was built on the mixer's
  // address.
  std::unique_ptr<SoundSystem> system;
};

TEST_F(SoundSystemTest, TheSettingsAreStoredDriveTheMixerAtOnceAndHoldAcrossRuns) {
  system = Make();
  EXPECT_EQ(prefs().GetInt("Sound_Enabled", -1), 1) << "absent keys are stored as on";
  EXPECT_EQ(prefs().GetInt("Music_Enabled", -1), 1);
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
  EXPECT_TRUE(system->MusicPlaying());
  EXPECT_FALSE(mixer.GroupMuted(vl::AudioGroup::Music));

  // -1 is neither on nor off, so a later 0 can only have come from the listener.
  int heard = 0, last = -1;
  SoundSystem::SoundStateUpdated().Add(Callback<void(bool)>([&](bool on) { ++heard, last = on; }));
  SoundPlayer::SetSoundEnabled(false);
  SoundPlayer::SetMusicEnabled(false);
  EXPECT_EQ(prefs().GetInt("Sound_Enabled", -1), 0);
  EXPECT_EQ(prefs().GetInt("Music_Enabled", -1), 0);
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.0f) << "-80 dB: the music already playing goes quiet too";
  EXPECT_TRUE(mixer.GroupMuted(vl::AudioGroup::Music));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(last, 0);
  // The event is static and the listener holds references to this test's locals, so it must be
  // emptied before they go.
  SoundSystem::SoundStateUpdated() = {};

  system.reset();
  // The mixer outlives the system and would still be silent and muted; undoing that by hand shows
  // that the second Make applies the stored settings itself.
  mixer.SetMasterVolume(1.0f);
  mixer.SetGroupMuted(vl::AudioGroup::Music, false);
  system = Make();  // the next run
  EXPECT_FALSE(SoundPlayer::SoundEnabled());
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.0f);
  EXPECT_TRUE(mixer.GroupMuted(vl::AudioGroup::Music));
  SoundPlayer::SetMusicEnabled(true);
  EXPECT_FALSE(mixer.GroupMuted(vl::AudioGroup::Music)) << "music comes back at once";
}

TEST_F(SoundSystemTest, WithSoundOffNothingIsTakenFromThePool) {
  prefs().SetInt("Sound_Enabled", 0);
  system = Make();
  SoundPlayer::PlaySoundFx("Click");
  SoundPlayer::PlayLoopFX("Cut_Sand");
  SoundPlayer::PlayNotRepeatSoundFx("Coin");
  SoundPlayer::PlayNotPlaying("Click");
  EXPECT_EQ(Effects(), 0);
  EXPECT_FALSE(SoundPlayer::IsLooping("Cut_Sand"));
  SoundPlayer::SetSoundEnabled(true);
  // The four requests made while sound was off were dropped, not queued, so one voice sounds here
  // and not five.
  SoundPlayer::PlaySoundFx("Click");
  EXPECT_EQ(Effects(), 1);
}

TEST_F(SoundSystemTest, ALoopRunsOncePerKeyUntilStopped) {
  system = Make();
  // The counters are static and carry over from earlier tests.
  SoundPlayer::ResetCountsForTests();
  SoundPlayer::PlayLoopFX("Cut_Sand");
  SoundPlayer::PlayLoopFX("Cut_Sand");
  EXPECT_EQ(Effects(), 1);
  EXPECT_EQ(SoundPlayer::loopsStarted(), 1);
  mixer.Update(5.0);  // ten times the clip: still there
  EXPECT_TRUE(SoundPlayer::IsLooping("Cut_Sand"));
  EXPECT_EQ(Effects(), 1);
  SoundPlayer::StopLoopFX("Cut_Sand");
  EXPECT_EQ(Effects(), 0);
  EXPECT_FALSE(SoundPlayer::IsLooping("Cut_Sand"));
  SoundPlayer::StopLoopFX("Cut_Sand");  // harmless
  SoundPlayer::PlayLoopFX("Cut_Sand");
  // Counts loops that began, not calls: three PlayLoopFX calls so far, of which the second found
  // its key already running.
  EXPECT_EQ(SoundPlayer::loopsStarted(), 2);
}

TEST_F(SoundSystemTest, OneShotsEndThemselvesAndTheirEndActionRunsAfterward) {
  system = Make();
  int ended = 0;
  SoundPlayer::PlaySoundFx("Click");
  SoundPlayer::PlayCoroSoundFX("Click", [&] { ++ended; });
  EXPECT_EQ(Effects(), 2);
  system->Update();
  EXPECT_EQ(ended, 0) << "still playing";
  // Just past the 0.05 s clip, so both voices are over before the system looks again.
  mixer.Update(0.06);
  system->Update();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Effects(), 0);
}

TEST_F(SoundSystemTest, UnknownNamesAreSilentSaidOnceAndEndActionsStillRun) {
  // Started before Make, so that messages from loading are caught as well.
  vl::LogCapture log;
  system = Make();
  int ended = 0;
  for (int i = 0; i < 3; ++i) {
    SoundPlayer::PlaySoundFx("Nope");
    SoundPlayer::PlaySoundFx("Empty");
    SoundPlayer::PlayCoroSoundFX("Nope", [&] { ++ended; });
    SoundPlayer::PlaySoundFx("-");
  }
  EXPECT_EQ(Effects(), 0);
  // No Update has run, so a missing sound fires its end action inside the call and a caller
  // waiting on it is not left hanging.
  EXPECT_EQ(ended, 3) << "at once";
  EXPECT_EQ(log.Count("SoundSystem: no clip for sound 'Nope'"), 1);
  EXPECT_EQ(log.Count("SoundSystem: no clip for sound 'Empty'"), 1);
  EXPECT_FALSE(log.ContainsSubstring("'-'")) << "\"-\" is no sound, not a missing one";

  SoundPlayer::Initialize(nullptr);  // before the system exists
  SoundPlayer::PlayCoroSoundFX("Click", [&] { ++ended; });
  SoundPlayer::PlayLoopFX("Cut_Sand");
  EXPECT_EQ(ended, 4);
}

TEST_F(SoundSystemTest, NotRepeatAlternatesTheTwoClipsAlsoAcrossRuns) {
  // Kept outside the run loop, so the first play of a run is compared with the fourth play of the
  // run before; only the stored name can carry that across.
  std::string previous;
  for (int run = 0; run < 3; ++run) {
    system = Make();
    for (int i = 0; i < 4; ++i) {
      SoundPlayer::PlayNotRepeatSoundFx("Coin");
      const std::string now = prefs().GetString("OldSoundName_Coin");
      EXPECT_TRUE(now == "coin_a" || now == "coin_b") << now;
      EXPECT_NE(now, previous) << "run " << run << ", play " << i;
      previous = now;
    }
    system.reset();
  }
}

TEST_F(SoundSystemTest, ABurstOfOneShotsIsThinnedToTheContainersGap) {
  config.SoundsList[0].MinGap = 0.05f;  // Click
  system = Make();
  SoundPlayer::ResetCountsForTests();
  for (int i = 0; i < 10; ++i) {  // ten in 0.09 s: at 0, then 0.05 s later
    // Requests fall at 1.00 to 1.09 s. The second voice starts about 0.05 s after the first, and a
    // third would need about 1.10 s. The mixer is never advanced, so started voices stay
    // countable.
    engine.time().unscaledTime = 1.0 + 0.01 * i;
    SoundPlayer::PlaySoundFx("Click");
  }
  EXPECT_EQ(Effects(), 2);
  EXPECT_EQ(SoundPlayer::playedCount("Click"), 10) << "every one was asked for";
}

TEST_F(SoundSystemTest, NotPlayingSkipsANameWhoseClipStillSounds) {
  system = Make();
  SoundPlayer::PlayNotPlaying("Click");
  SoundPlayer::PlayNotPlaying("Click");
  EXPECT_EQ(Effects(), 1);
  mixer.Update(0.1);
  SoundPlayer::PlayNotPlaying("Click");
  EXPECT_EQ(Effects(), 1) << "the first ended, so the third plays";
}

TEST_F(SoundSystemTest, ClipsDescribedButNotMadeKeepEveryRuleAndPlayNothing) {
  system = Make(nullptr);
  SoundPlayer::ResetCountsForTests();
  SoundPlayer::PlayLoopFX("Cut_Sand");
  SoundPlayer::PlayLoopFX("Cut_Sand");
  SoundPlayer::PlaySoundFx("Click");
  EXPECT_TRUE(SoundPlayer::IsLooping("Cut_Sand"));
  EXPECT_TRUE(system->MusicPlaying());
  EXPECT_EQ(SoundPlayer::loopsStarted(), 1);
  EXPECT_EQ(SoundPlayer::playedCount("Click"), 1);
  // Asked of the mixer itself, because Effects() would subtract a music voice that was never
  // taken.
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(SoundSystemTest, AClipFileThatDoesNotDecodeIsLeftOutAndNamed) {
  vl::LogCapture log;
  SoundClipEntry broken;
  broken.Name = "broken";
  broken.File = "Sounds/missing.wav";
  config.SoundsList.push_back({"Broken", 1.0f, {broken}});
  system = Make();
  EXPECT_TRUE(log.ContainsSubstring("SoundSystem: sound 'Broken': clip 'broken' left out:"));
  EXPECT_TRUE(log.ContainsSubstring("missing.wav"));
  // The sound keeps its entry but has no clip left, so playing it is silent.
  SoundPlayer::PlaySoundFx("Broken");
  EXPECT_EQ(Effects(), 0);
}

}  // namespace
}  // namespace game
