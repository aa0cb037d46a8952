// A fuzz target's entry point run in the ordinary suite, where there is no libFuzzer: each seed file as it is,
// then a fixed number of variants made from the seeds by a generator with a fixed seed (bits flipped, bytes
// overwritten, inserted or cut, the tail cut off, two seeds spliced), so every run of the suite feeds the same
// inputs. A fault ends the program: the target traps on a wrong answer, the sanitizers of a `make sanitize`
// build report a memory or undefined-behaviour fault.
// usage: fuzz_NAME_runs RUNS SEED_FILE...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Variant(const std::vector<Bytes>& seeds, std::mt19937& random) {
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  Bytes b = seeds[pick(seeds.size())];
  const int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits; ++e) {
    switch (pick(6)) {
      case 0:  // a bit flipped
        if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        break;
      case 1:  // a byte overwritten, often with a value that means a size or a kind
        if (!b.empty()) {
          static constexpr std::uint8_t kTelling[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x0F, 0x10, 0x11, 0x0B};
          b[pick(b.size())] = pick(2) ? kTelling[pick(std::size(kTelling))] : static_cast<std::uint8_t>(pick(256));
        }
        break;
      case 2:  // bytes inserted
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), 1 + pick(8),
                 static_cast<std::uint8_t>(pick(256)));
        break;
      case 3:  // bytes cut from the middle
        if (!b.empty()) {
          const std::size_t at = pick(b.size());
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                  b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + 1 + pick(16))));
        }
        break;
      case 4:  // the tail cut off
        b.resize(pick(b.size() + 1));
        break;
      default: {  // the head of one seed and the tail of another
        const Bytes& other = seeds[pick(seeds.size())];
        const std::size_t keep = pick(b.size() + 1), from = pick(other.size() + 1);
        b.resize(keep);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS SEED_FILE...\n", argv[0]);
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  std::vector<Bytes> seeds;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read the seed file %s\n", argv[0], argv[i]);
      return 1;
    }
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const Bytes& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937 random(20270105);
  for (long run = 0; run < runs; ++run) {
    const Bytes input = Variant(seeds, random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu seeds and %ld variants read without a fault\n", seeds.size(), runs);
  return 0;
}
