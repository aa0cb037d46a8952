/*
 * Passes the game's named sound requests on to one borrowed SoundSystem and keeps a tally of them
 * for the whole process. One-shot requests are counted before they are forwarded, so the tally
 * also holds sounds that are switched off, unknown or asked for without a system. Loops are
 * counted apart, after the system has answered. Setting changes go through the system when there
 * is one, while the settings are read straight from the preferences store.
 */
#include "game/ground/sound_player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "game/ground/sound_system.h"

namespace game {
namespace {

// Counts by name in a fixed table: names are few (the sounds of the game), and counting a name first
// played in the middle of play must not allocate. Names longer than the slot are counted by their start.
struct Counted {
  // Not null-terminated: length says how many characters belong to the name, and at most 48 fits
  // its eight bits.
  std::array<char, 48> name{};
  uint8_t length = 0;
  int count = 0;
};
constexpr size_t kMaxNames = 128;

struct Counts {
  std::array<Counted, kMaxNames> slots;
  size_t used = 0;
  bool warnedFull = false;
  int loops = 0;

  // Lookup and insertion both cut names here, so a 60-character name is stored as its first 48 and
  // found again by them; two names alike that far share one count.
  static std::string_view Key(std::string_view name) {
    return name.substr(0, std::min(name.size(), std::tuple_size_v<decltype(Counted::name)>));
  }
  Counted* Find(std::string_view name) {
    const std::string_view key = Key(name);
    for (size_t i = 0; i < used; ++i)
      if (std::string_view(slots[i].name.data(), slots[i].length) == key) return &slots[i];
    return nullptr;
  }
  // Null means a new name met a full table. Names already in it are still counted, because the
  // lookup comes first.
  Counted* FindOrAdd(std::string_view name) {
    if (Counted* c = Find(name)) return c;
    if (used == kMaxNames) {
      if (!warnedFull) vl::LogWarning("SoundPlayer: more than 128 sound names; later ones are not counted");
      warnedFull = true;
      return nullptr;
    }
    Counted& c = slots[used++];
    const std::string_view key = Key(name);
    std::copy(key.begin(), key.end(), c.name.begin());
    c.length = static_cast<uint8_t>(key.size());
    c.count = 0;
    return &c;
  }
};

// Built on first use, so counting works however early the first request comes.
Counts& TheCounts() {
  static Counts counts;
  return counts;
}

SoundSystem* g_system = nullptr;

void Count(std::string_view name) {
  if (name == SoundSystem::kNoSound) return;
  if (Counted* c = TheCounts().FindOrAdd(name)) ++c->count;
}

vl::PreferencesStore* Store() {
  vl::Engine* engine = vl::Engine::Instance();
  return engine ? engine->Get<vl::PreferencesStore>() : nullptr;
}

}  // namespace

// The pointer is borrowed and nothing here deletes the system, so set null before the system is
// destroyed.
void SoundPlayer::Initialize(SoundSystem* system) { g_system = system; }
SoundSystem* SoundPlayer::soundSystem() { return g_system; }

void SoundPlayer::PlaySoundFx(std::string_view name) {
  Count(name);
  if (g_system) g_system->PlaySoundFx(name);
}

void SoundPlayer::PlayLoopFX(std::string_view name) {
  if (g_system && g_system->PlayLoopFx(name)) ++TheCounts().loops;
}

void SoundPlayer::StopLoopFX(std::string_view name) {
  if (g_system) g_system->StopLoop(name);
}

bool SoundPlayer::IsLooping(std::string_view name) { return g_system && g_system->IsLooping(name); }

// The system may run the end action before this returns or in a later Update, so callers must cope
// with both.
void SoundPlayer::PlayCoroSoundFX(std::string_view name, std::function<void()> endAction) {
  Count(name);
  if (g_system)
    g_system->PlayEndAction(name, std::move(endAction));
  else if (endAction)
    endAction();
}

void SoundPlayer::PlayNotRepeatSoundFx(std::string_view name) {
  Count(name);
  if (g_system) g_system->PlayNotRepeatSoundFx(name);
}

void SoundPlayer::PlayNotPlaying(std::string_view name) {
  Count(name);
  if (g_system) g_system->PLayNotPlaying(name);
}

const SoundSystemContainer* SoundPlayer::getContainer(std::string_view name) {
  return g_system ? g_system->GetContainer(name) : nullptr;
}

// The system stores the choice itself; without one only the stored value changes, and the next
// SoundSystem::Load picks it up.
void SoundPlayer::SetSoundEnabled(bool on) {
  if (g_system)
    g_system->SetSoundEnabled(on);
  else if (vl::PreferencesStore* store = Store())
    store->SetInt(SoundSystem::SoundPrefsKey, on ? 1 : 0);
}

void SoundPlayer::SetMusicEnabled(bool on) {
  if (g_system)
    g_system->SetMusicEnabled(on);
  else if (vl::PreferencesStore* store = Store())
    store->SetInt(SoundSystem::MusicPrefsKey, on ? 1 : 0);
}

bool SoundPlayer::SoundEnabled() {
  vl::PreferencesStore* store = Store();
  // Only a stored 1 means on, so 0 and 2 both read as off; without a store the answer is on.
  return !store || store->GetInt(SoundSystem::SoundPrefsKey, 1) == 1;
}

bool SoundPlayer::MusicEnabled() {
  vl::PreferencesStore* store = Store();
  return !store || store->GetInt(SoundSystem::MusicPrefsKey, 1) == 1;
}

void SoundPlayer::InvokeEvents() {
  if (g_system) g_system->UpdateMutes();
}

int SoundPlayer::playedCount(std::string_view name) {
  const Counted* c = TheCounts().Find(name);
  return c ? c->count : 0;
}

int SoundPlayer::loopsStarted() { return TheCounts().loops; }

// Visits names in the order they were first requested, passing over those a reset put back to 0.
void SoundPlayer::ForEachPlayed(const std::function<void(std::string_view, int)>& visit) {
  const Counts& counts = TheCounts();
  for (size_t i = 0; i < counts.used; ++i)
    if (counts.slots[i].count > 0)
      visit(std::string_view(counts.slots[i].name.data(), counts.slots[i].length), counts.slots[i].count);
}

void SoundPlayer::ResetCountsForTests() {
  Counts& counts = TheCounts();
  for (size_t i = 0; i < counts.used; ++i) counts.slots[i].count = 0;  // known names stay known
  counts.loops = 0;
}

}  // namespace game
