#include "game/ground/sound_player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ground/sound_library.h"

namespace game {
namespace {

// Counts by name in a fixed table: names are few (the sounds of the game), and counting a name first
// played in the middle of play must not allocate. Names longer than the slot are counted by their start.
struct Counted {
  std::array<char, 48> name{};
  uint8_t length = 0;
  int count = 0;
};
constexpr size_t kMaxNames = 128;

struct Counts {
  std::array<Counted, kMaxNames> slots;
  size_t used = 0;
  bool warnedFull = false;

  static std::string_view Key(std::string_view name) {
    return name.substr(0, std::min(name.size(), std::tuple_size_v<decltype(Counted::name)>));
  }
  Counted* Find(std::string_view name) {
    const std::string_view key = Key(name);
    for (size_t i = 0; i < used; ++i)
      if (std::string_view(slots[i].name.data(), slots[i].length) == key) return &slots[i];
    return nullptr;
  }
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

Counts& TheCounts() {
  static Counts counts;
  return counts;
}

}  // namespace

void SoundPlayer::PlayOneShot(std::string_view name) {
  if (Counted* c = TheCounts().FindOrAdd(name)) ++c->count;
  vl::Engine* engine = vl::Engine::Instance();
  vl::AudioMixer* mixer = engine ? engine->Get<vl::AudioMixer>() : nullptr;
  SoundLibrary* library = engine ? engine->Get<SoundLibrary>() : nullptr;
  if (!mixer || !library) return;
  if (auto clip = library->Find(name)) mixer->Play(*clip);
}

int SoundPlayer::playedCount(std::string_view name) {
  const Counted* c = TheCounts().Find(name);
  return c ? c->count : 0;
}

void SoundPlayer::ResetCountsForTests() {
  Counts& counts = TheCounts();
  for (size_t i = 0; i < counts.used; ++i) counts.slots[i].count = 0;  // known names stay known
}

}  // namespace game
