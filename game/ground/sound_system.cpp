/*
 * Loads the configured sounds into containers by name and plays them on the mixer. A play by name
 * draws a container and then a clip, checks the sound setting and hands the clip to the mixer; the
 * returned handle is kept where a loop, a last play or an end action needs it later. Load must
 * come first, since plays before it do nothing, and Update must run each frame for end actions to
 * be called. Settings live in the preferences store and are read again at each play, not cached
 * here.
 */
#include "game/ground/sound_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/storage/preferences_store.h"

namespace game {
namespace {

vl::PreferencesStore* Store() {
  vl::Engine* engine = vl::Engine::Instance();
  return engine ? engine->Get<vl::PreferencesStore>() : nullptr;
}

// The fallback also stands in when there is no engine or store, so a tool without preferences runs
// with sound and music on.
int ReadInt(const char* key, int fallback) {
  vl::PreferencesStore* store = Store();
  return store ? store->GetInt(key, fallback) : fallback;
}

void WriteInt(const char* key, int value) {
  if (vl::PreferencesStore* store = Store()) store->SetInt(key, value);
}

// Starting capacities, not limits: a ninth loop still gets a slot, at the cost of an allocation.
constexpr size_t kLoopSlots = 8;
constexpr size_t kLastPlaySlots = 16;

}  // namespace

SoundSystem::SoundSystem(vl::AudioMixer* mixer) : mixer_(mixer), rng_(vl::RandomSource::Global().Next("Sound")) {
  fxLoop_.reserve(kLoopSlots);
  playingClips_.reserve(kLastPlaySlots);
  endActions_.reserve(8);
}

// The mixer is used here, so it must outlive the system. End actions still waiting are dropped
// without being run.
SoundSystem::~SoundSystem() {
  if (!mixer_) return;
  for (Loop& loop : fxLoop_) mixer_->Stop(loop.handle);
  mixer_->Stop(music_);
}

// One list for the process, not one per system, so listeners stay subscribed when a system is
// replaced.
CallbackList<bool>& SoundSystem::SoundStateUpdated() {
  static CallbackList<bool> list;
  return list;
}

CallbackList<bool>& SoundSystem::MusicStateUpdated() {
  static CallbackList<bool> list;
  return list;
}

void SoundSystem::Load(const SoundConfig& config, const ClipMaker& makeClip) {
  for (const char* key : {SoundPrefsKey, MusicPrefsKey})
    if (vl::PreferencesStore* store = Store(); store && !store->HasKey(key)) store->SetInt(key, 1);
  // Sending the stored values back through the setters applies them to the mixer and tells the
  // listeners. It also tidies them: a stored 2 reads as off and is written back as 0.
  SetSoundEnabled(SoundEnabledPersistent());
  SetMusicEnabled(MusicEnabledPersistent());
  UpdateMutes();

  nameToSoundList_.clear();
  for (const SoundContainer& data : config.SoundsList) {
    Container container;
    container.key = data.Key;
    container.volume = data.Volume;
    container.minGap = data.MinGap;
    for (size_t i = 0; i < data.clips.size(); ++i) {
      const SoundClipEntry& entry = data.clips[i];
      Clip clip;
      // An unnamed second clip of "Click" becomes "Click#1". The number is its place in the
      // configuration, so a clip left out before it does not change the name, which
      // PlayNotRepeatSoundFx stores between runs.
      clip.name = entry.Name.empty() ? data.Key + "#" + std::to_string(i) : entry.Name;
      clip.usable = true;
      // Without a maker the clip stays usable with an empty handle and 0 seconds, which lets loops
      // be tracked though nothing is heard.
      if (makeClip) {
        std::string error;
        std::optional<vl::AudioClip> samples = makeClip(entry, clip.name, error);
        if (!samples || samples->samples.empty()) {
          vl::LogError("SoundSystem: sound '" + data.Key + "': clip '" + clip.name + "' left out: " +
                       (error.empty() ? std::string("no samples") : error));
          continue;
        }
        // The length has to be read before the samples are moved into the mixer.
        clip.seconds = samples->Seconds();
        if (mixer_) clip.handle = mixer_->AddClip(std::move(*samples));
      }
      container.clips.push_back(std::move(clip));
    }
    // Entries with the same key gather under one name as alternatives. A container whose clips
    // were all left out is kept too, so pickers must check for an empty clip list.
    nameToSoundList_[data.Key].push_back(std::move(container));
  }
  // Set before the music starts, because PlayMusic returns at once on a system that is not
  // initialised.
  isInit_ = true;
  PlayMusic();
}

const std::vector<SoundSystem::Container>* SoundSystem::Containers(std::string_view name) const {
  return const_cast<SoundSystem*>(this)->Containers(name);
}

std::vector<SoundSystem::Container>* SoundSystem::Containers(std::string_view name) {
  auto it = nameToSoundList_.find(name);
  return it == nameToSoundList_.end() ? nullptr : &it->second;
}

void SoundSystem::WarnUnknown(std::string_view name) {
  // Once per name: a missing sound asked for every frame must not flood the log.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  vl::LogWarning("SoundSystem: no clip for sound '" + std::string(name) + "'");
}

// Draws anew on each call, so two calls for one name can give different containers; keep the
// pointer when volume and clip must belong together. It points into the name map and is valid only
// until the next Load.
SoundSystem::Container* SoundSystem::GetContainer(std::string_view name) {
  std::vector<Container>* list = Containers(name);
  if (!list || list->empty()) return nullptr;
  return &(*list)[static_cast<size_t>(rng_.Int(0, static_cast<int>(list->size()) - 1))];
}

// The draw has two steps, so clips of a name need not be equally likely: with one container of 1
// clip and another of 3, the lone clip comes up half the time and the others a sixth each. volume
// and from are written only when a clip is returned.
const SoundSystem::Clip* SoundSystem::PickClip(std::string_view name, float& volume, Container** from) {
  if (!isInit_ || name == kNoSound) return nullptr;
  Container* container = GetContainer(name);
  if (!container || container->clips.empty()) {
    WarnUnknown(name);
    return nullptr;
  }
  volume = container->volume;
  if (from) *from = container;
  return &container->clips[static_cast<size_t>(rng_.Int(0, static_cast<int>(container->clips.size()) - 1))];
}

// The gap is kept per container, in unscaled time, so it runs on while the game's time scale is 0.
// With a gap of 0.5 and a start at 10.0, a request at 10.3 is refused and one at 10.6 passes. A
// refusal leaves lastStart alone, so steady requests still sound now and then.
bool SoundSystem::GapAllows(Container& container) {
  if (!(container.minGap > 0.0f)) return true;
  vl::Engine* engine = vl::Engine::Instance();
  const double now = engine ? engine->time().unscaledTime : 0.0;
  if (now - container.lastStart < container.minGap) return false;
  container.lastStart = now;
  return true;
}

vl::SoundHandle SoundSystem::PlaySoundFx(std::string_view name) {
  float volume = 1.0f;
  Container* container = nullptr;
  const Clip* clip = PickClip(name, volume, &container);
  // The gap is asked last because passing it records a start; a request silenced by the setting
  // must not use it up.
  if (!clip || !SoundEnabledPersistent() || !GapAllows(*container)) return {};
  return PlaySoundFx(*clip, volume);
}

// Plays exactly the given clip without asking for the gap, so callers that pick their own clip are
// not held back by MinGap. An empty handle means nothing was started.
vl::SoundHandle SoundSystem::PlaySoundFx(const Clip& clip, float volume) {
  if (!isInit_ || !SoundEnabledPersistent() || !clip.usable || !mixer_) return {};
  return mixer_->Play(clip.handle, {.volume = volume});
}

// The active flag must be tested as well as the key, since a stopped loop leaves its key in the
// slot.
SoundSystem::Loop* SoundSystem::FindLoop(std::string_view key) {
  for (Loop& loop : fxLoop_)
    if (loop.active && loop.key == key) return &loop;
  return nullptr;
}

const SoundSystem::Loop* SoundSystem::FindLoop(std::string_view key) const {
  return const_cast<SoundSystem*>(this)->FindLoop(key);
}

bool SoundSystem::IsLooping(std::string_view key) const { return FindLoop(key) != nullptr; }

bool SoundSystem::PlayLoopFx(std::string_view name, vl::AudioGroup group) {
  if (!isInit_ || FindLoop(name) || !SoundEnabledPersistent()) return false;
  float volume = 1.0f;
  const Clip* clip = PickClip(name, volume);
  if (!clip || !clip->usable) return false;
  // A freed slot keeps its key's storage, so the same few keys coming and going allocate nothing.
  Loop* slot = nullptr;
  // Takes the first free slot but prefers one that last held this name. With "Engine" and
  // "Cut_Sand" both free, a request for "Cut_Sand" first takes "Engine" and then changes to its
  // own.
  for (Loop& loop : fxLoop_)
    if (!loop.active && (!slot || loop.key == name)) slot = &loop;
  // Growing the vector can move the loops, so a Loop pointer must not be kept across a call that
  // may start one.
  if (!slot) slot = &fxLoop_.emplace_back();
  slot->key.assign(name);
  slot->volume = volume;
  slot->active = true;
  slot->handle =
      mixer_ ? mixer_->Play(clip->handle, {.volume = volume, .loop = true, .group = group}) : vl::SoundHandle{};
  ++loopsStarted_;
  return true;
}

void SoundSystem::StopLoop(std::string_view key) {
  Loop* loop = FindLoop(key);
  if (!loop) return;
  if (mixer_) mixer_->Stop(loop->handle);
  loop->active = false;
  loop->handle = {};
}

void SoundSystem::ClearSounds() {
  // StopLoop only marks the slot free and erases nothing, so the loop over the vector stays valid.
  // Music started by key stops here too; the background music is held apart and plays on.
  for (Loop& loop : fxLoop_)
    if (loop.active) StopLoop(loop.key);
}

// loop->volume stays the container's own, so repeated calls do not build up: 0.5 on a container of
// 0.8 gives 0.4 every time.
void SoundSystem::SetLoopVolume(std::string_view key, float volume) {
  if (Loop* loop = FindLoop(key); loop && mixer_) mixer_->SetVolume(loop->handle, volume * loop->volume);
}

void SoundSystem::SetLoopPitch(std::string_view key, float pitch) {
  if (Loop* loop = FindLoop(key); loop && mixer_) mixer_->SetPitch(loop->handle, pitch);
}

// When nothing starts, whether for an unknown name or with sound off, the action runs before this
// returns, so a caller waiting for it is never left hanging.
void SoundSystem::PlayEndAction(std::string_view name, std::function<void()> endAction) {
  float volume = 1.0f;
  const Clip* clip = PickClip(name, volume);
  vl::SoundHandle handle = clip ? PlaySoundFx(*clip, volume) : vl::SoundHandle{};
  if (!handle || !mixer_ || !mixer_->IsPlaying(handle)) {
    if (endAction) endAction();
    return;
  }
  endActions_.push_back({handle, std::move(endAction)});
}

void SoundSystem::PlayNotRepeatSoundFx(std::string_view name) {
  if (!isInit_) return;
  Container* container = GetContainer(name);
  if (!container || container->clips.empty()) return;
  // With a single clip there is nothing to alternate, so the normal path by name is taken, which
  // also applies the gap.
  if (container->clips.size() < 2) {
    PlaySoundFx(name);
    return;
  }
  vl::PreferencesStore* store = Store();
  const std::string key = "OldSoundName_" + std::string(name);
  const std::string last = store ? store->GetString(key, "_") : "_";
  std::vector<const Clip*> others;
  for (const Clip& clip : container->clips)
    if (clip.name != last) others.push_back(&clip);
  // Reached when every clip bears the stored name; the first is then repeated rather than playing
  // nothing.
  if (others.empty()) others.push_back(&container->clips.front());
  const Clip* pick = others[static_cast<size_t>(rng_.Int(0, static_cast<int>(others.size()) - 1))];
  if (store) store->SetString(key, pick->name);
  PlaySoundFx(*pick, container->volume);
}

void SoundSystem::PLayNotPlaying(std::string_view name) {
  // Finished plays lose their clip but keep their name, so the entry is used again the next time
  // that name is played.
  if (mixer_)
    for (LastPlay& last : playingClips_)
      if (last.clip && !mixer_->IsPlaying(last.handle)) last.clip = nullptr;
  float volume = 1.0f;
  const Clip* clip = PickClip(name, volume);
  if (!clip) return;
  LastPlay* entry = nullptr;
  for (LastPlay& last : playingClips_)
    if (last.name == name) entry = &last;
  // Only the clip just drawn is compared. If the name has two clips and the first is still
  // playing, drawing the first does nothing, while drawing the second starts it and makes it the
  // one remembered.
  if (entry && entry->clip == clip) return;  // still playing that very clip
  const vl::SoundHandle handle = PlaySoundFx(*clip, volume);
  if (!handle) return;
  if (!entry) {
    entry = &playingClips_.emplace_back();
    entry->name.assign(name);
  }
  entry->clip = clip;
  entry->handle = handle;
}

// Starts even with the music setting off: the muted group keeps it silent, so turning music on
// later needs no new start.
void SoundSystem::PlayMusic() {
  if (!isInit_ || musicStarted_) return;
  float volume = 1.0f;
  const Clip* clip = PickClip(kMusicKey, volume);
  if (!clip || !clip->usable) return;
  musicStarted_ = true;
  if (mixer_) music_ = mixer_->Play(clip->handle, {.volume = volume, .loop = true, .group = vl::AudioGroup::Music});
}

void SoundSystem::StopMusic() {
  if (mixer_) mixer_->Stop(music_);
  music_ = {};
  musicStarted_ = false;
}

bool SoundSystem::SoundEnabledPersistent() const { return ReadInt(SoundPrefsKey, 1) == 1; }
bool SoundSystem::MusicEnabledPersistent() const { return ReadInt(MusicPrefsKey, 1) == 1; }

// The value is stored before the listeners are told, so a listener that reads the setting or plays
// a sound meets the new state.
void SoundSystem::SetSoundEnabled(bool on) {
  WriteInt(SoundPrefsKey, on ? 1 : 0);
  if (mixer_) mixer_->SetMasterVolume(vl::DecibelsToLinear(on ? 0.0f : -80.0f));
  SoundStateUpdated().Invoke(on);
}

void SoundSystem::SetMusicEnabled(bool on) {
  WriteInt(MusicPrefsKey, on ? 1 : 0);
  // Must follow the write, since UpdateMutes reads the music setting back from the store.
  UpdateMutes();
  MusicStateUpdated().Invoke(on);
}

// The music is muted if any one of its three keys says off, so all must agree before it is heard.
// Effects are muted here by "SoundState" alone.
void SoundSystem::UpdateMutes() {
  if (!mixer_) return;
  mixer_->SetGroupMuted(vl::AudioGroup::Effects, ReadInt("SoundState", 1) == 0);
  vl::PreferencesStore* store = Store();
  const bool oldMusicOff = store && store->HasKey("music_enabled") && store->GetInt("music_enabled", 1) == 0;
  mixer_->SetGroupMuted(vl::AudioGroup::Music,
                        !MusicEnabledPersistent() || ReadInt("MusicState", 1) == 0 || oldMusicOff);
}

void SoundSystem::Update() {
  if (endActions_.empty()) return;
  // Taken out before running: an end action may play another sound with an end action.
  for (size_t i = 0; i < endActions_.size();) {
    if (mixer_ && mixer_->IsPlaying(endActions_[i].handle)) {
      ++i;
      continue;
    }
    std::function<void()> action = std::move(endActions_[i].action);
    // The index stays put after an erase because the next entry has moved into its place. The size
    // is read again on each pass, so entries added by an action are looked at in this same call.
    endActions_.erase(endActions_.begin() + static_cast<std::ptrdiff_t>(i));
    if (action) action();
  }
}

// A file takes precedence over the synthesis description, and a file that fails to load is not
// replaced by synthesis.
std::optional<vl::AudioClip> MakeSoundClip(const SoundClipEntry& entry, std::string_view name, int sampleRate,
                                           const std::filesystem::path& dataRoot, vl::ClipCache* cache,
                                           std::string& error) {
  if (!entry.File.empty()) {
    std::optional<vl::AudioClip> clip = vl::LoadWav((dataRoot / entry.File).string(), sampleRate, error);
    if (clip) clip->name = std::string(name);
    return clip;
  }
  // A problem in the description is only logged; the clip is still synthesised from it.
  if (const std::string problem = vl::ValidateSynthSpec(entry.Synth); !problem.empty())
    vl::LogWarning("Configs/SoundConfig.json: clip '" + std::string(name) + "': " + problem);
  return cache ? cache->Get(entry.Synth, sampleRate, name) : vl::Synthesize(sampleRate, entry.Synth, name);
}

}  // namespace game
