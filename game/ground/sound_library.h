#pragma once
// SoundLibrary: the clips of the game's named sounds, made at start-up.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_mixer.h"

namespace game {

class SoundLibrary {
 public:
  void Add(std::string name, vl::ClipHandle clip) { clips_[std::move(name)] = clip; }
  std::optional<vl::ClipHandle> Find(std::string_view name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) return std::nullopt;
    return it->second;
  }
  size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, vl::ClipHandle, std::less<>> clips_;
};

}  // namespace game
