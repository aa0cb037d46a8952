#include "engine/core/random_source.h"

namespace vl {
namespace {

// FNV-1a, 64 bits: a site's name gives the same number in every build and on every platform (std::hash
// does not promise that).
uint64_t StableHash(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

RandomSource& RandomSource::Global() {
  static RandomSource source;
  return source;
}

void RandomSource::Seed(uint64_t seed) {
  seed_ = seed;
  Reset();
}

void RandomSource::Reset() {
  for (auto& [site, taken] : taken_) taken = 0;
}

RandomStream RandomSource::Next(std::string_view site) {
  auto it = taken_.find(site);
  if (it == taken_.end()) it = taken_.emplace(std::string(site), 0).first;
  return At(site, it->second++);
}

RandomStream RandomSource::At(std::string_view site, uint64_t index) const {
  const uint64_t key = MixBits(StableHash(site) ^ MixBits(index));
  return RandomStream(MixBits(seed_ ^ key), key);
}

uint64_t RandomSource::Taken(std::string_view site) const {
  auto it = taken_.find(site);
  return it == taken_.end() ? 0 : it->second;
}

}  // namespace vl
