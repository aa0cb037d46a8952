#pragma once
// RandomSource: where every random draw of the game comes from. One source per process, seeded from the
// application's seed (--seed, or the fresh seed the report prints); each drawing site asks it for a stream
// of its own, derived from that seed, the site's stable name and how many streams the site took since the
// last Reset. So:
//   - the same seed plays the same session;
//   - adding a draw at one site, or a new site, changes no other site's draws;
//   - after Reset (the level generator calls it when it builds a level) the streams start over, so a level
//     built twice in one process draws what it drew the first time.
//
//   rng_ = vl::RandomSource::Global().Next("SandParticles");  // in Awake: the n-th SandParticles of the
//   level const float tilt = rng_.Range(0.0f, spread);
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/random_stream.h"

namespace vl {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) : seed_(seed) {}

  // The process's source; seed 0 until the application seeds it at start.
  static RandomSource& Global();

  void Seed(uint64_t seed);  // a new seed, and a Reset
  uint64_t seed() const { return seed_; }

  // Every site's count starts over. Keeps the sites it has seen, so it allocates nothing.
  void Reset();

  // The stream of the site's next user since the last Reset (its first user gets index 0). Allocates only
  // the first time the process sees the site name.
  RandomStream Next(std::string_view site);

  // The stream of the site's index-th user, without counting: a pure function of seed, site and index.
  RandomStream At(std::string_view site, uint64_t index) const;

  uint64_t Taken(std::string_view site) const;  // streams the site took since the last Reset

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  uint64_t seed_;
  std::unordered_map<std::string, uint64_t, NameHash, std::equal_to<>> taken_;
};

}  // namespace vl
