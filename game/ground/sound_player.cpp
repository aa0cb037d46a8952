#include "game/ground/sound_player.h"

#include <map>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "game/ground/sound_library.h"

namespace game {
namespace {
std::map<std::string, int, std::less<>>& Counts() {
  static std::map<std::string, int, std::less<>> counts;
  return counts;
}
}  // namespace

void SoundPlayer::PlayOneShot(std::string_view name) {
  auto& counts = Counts();
  if (auto it = counts.find(name); it != counts.end())
    ++it->second;  // no key built for names already counted: one-shots play every frame in busy scenes
  else
    counts.emplace(std::string(name), 1);
  vl::Engine* engine = vl::Engine::Instance();
  vl::AudioMixer* mixer = engine ? engine->Get<vl::AudioMixer>() : nullptr;
  SoundLibrary* library = engine ? engine->Get<SoundLibrary>() : nullptr;
  if (!mixer || !library) return;
  if (auto clip = library->Find(name)) mixer->Play(*clip);
}

int SoundPlayer::playedCount(std::string_view name) {
  auto it = Counts().find(name);
  return it == Counts().end() ? 0 : it->second;
}

void SoundPlayer::ResetCountsForTests() { Counts().clear(); }

}  // namespace game
