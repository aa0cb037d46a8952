/*
 * Checks that synthesised clips are kept on disk and read back unchanged. A new ClipCache over the
 * same folder plays the part of the next run: it shares nothing with the earlier object but the
 * files, so a hit there proves the file was written and accepted. Get loads or synthesises and
 * stores, Load only reads, and KeyOf ties a file to the sound and rate it was made from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/clip_cache.h"
#include "tests/support/temp_dir.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 22050;

class ClipCacheTest : public testing::Test {
 protected:
  ClipCacheTest() {
    sound.kind = SynthKind::Chord;
    sound.notes = {0, 4, 7};
    sound.seconds = 0.1f;
  }

  // Overwrites bytes of the stored file at an offset.
  void Poke(uint64_t key, std::streamoff at, const std::string& bytes) {
    // Opening with in and out together keeps the contents; out alone would empty the file. It also
    // needs the file to exist, so a clip must be stored first.
    std::fstream f(ClipCache(folder).FileOf(key), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  vl::test::TempDir scratch{"vl_clip_cache"};
  // Built from scratch, so it must stay declared after it.
  fs::path folder = scratch / "clips";  // made by the cache itself
  SynthSpec sound;
};

TEST_F(ClipCacheTest, ASecondRunReadsTheSameSamplesInsteadOfSynthesising) {
  ClipCache first(folder);
  const AudioClip made = first.Get(sound, kRate, "chord");
  EXPECT_EQ(first.misses(), 1);
  EXPECT_TRUE(first.lastError().empty()) << first.lastError();

  ClipCache second(folder);
  const AudioClip read = second.Get(sound, kRate, "chord");
  EXPECT_EQ(second.hits(), 1);
  EXPECT_EQ(second.misses(), 0);
  EXPECT_EQ(read.samples, made.samples);
  EXPECT_EQ(read.sampleRate, kRate);
  // Compared with a direct synthesis too, so a cache that altered the samples before storing them
  // would not pass.
  EXPECT_EQ(read.samples, Synthesize(kRate, sound, "chord").samples);
}

TEST_F(ClipCacheTest, EverythingThatShapesTheSamplesChangesTheKey) {
  const uint64_t key = ClipCache::KeyOf(sound, kRate);
  EXPECT_EQ(key, ClipCache::KeyOf(sound, kRate));
  EXPECT_NE(key, ClipCache::KeyOf(sound, 44100)) << "the rate";
  SynthSpec other = sound;
  other.notes.back() = 8;
  EXPECT_NE(key, ClipCache::KeyOf(other, kRate)) << "a note";
  // Starts again from the original, so that the envelope is the only difference.
  other = sound;
  other.envelope.release = 0.2f;
  EXPECT_NE(key, ClipCache::KeyOf(other, kRate)) << "the envelope";
}

struct Damage {
  const char* what;
  std::streamoff at;  // -1: cut the file short instead
  std::string bytes;
};

TEST_F(ClipCacheTest, ADamagedOrStaleFileIsMadeAgainAndStoredWhole) {
  // The offsets follow the file's layout: magic at 0, version at 8, frame count at 24, samples
  // from 40. A change of header must move them. The strings with zero bytes are given their
  // length, since a plain literal would end at the first zero and write two bytes instead of four.
  const Damage cases[] = {
      {"a flipped sample byte", 40 + 100, "\x7f\x7f"},
      {"another synthesiser version", 8, std::string("\xff\xff\x00\x00", 4)},
      {"another magic", 0, "NOTACLIP"},
      {"a frame count beyond the file", 24, std::string("\xff\xff\x00\x00", 4)},
      {"a file cut short", -1, ""},
  };
  const uint64_t key = ClipCache::KeyOf(sound, kRate);
  const AudioClip good = Synthesize(kRate, sound, "chord");
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ClipCache(folder).Get(sound, kRate, "chord");  // a good file
    // 60 bytes keep the first 40 whole and leave only 20 bytes of samples.
    if (c.at < 0)
      fs::resize_file(ClipCache(folder).FileOf(key), 60);
    else
      Poke(key, c.at, c.bytes);
    ClipCache cache(folder);
    EXPECT_FALSE(cache.Load(key, "chord")) << "refused";
    EXPECT_EQ(cache.Get(sound, kRate, "chord").samples, good.samples);
    // One miss after both calls: Get counts it, the refused Load before it does not.
    EXPECT_EQ(cache.misses(), 1);
    // Another new cache, so the clip has to come from the rewritten file.
    ClipCache after(folder);
    ASSERT_TRUE(after.Load(key, "chord")) << "rewritten whole";
  }
}

TEST_F(ClipCacheTest, AnUnwritableFolderStillGivesTheClipAndSaysWhy) {
  fs::create_directories(folder.parent_path());
  // A plain file in the folder's place makes creating the folder fail whatever the user's
  // permissions are.
  std::ofstream(folder) << "a file where the folder should be";
  ClipCache cache(folder);
  const AudioClip clip = cache.Get(sound, kRate, "chord");
  EXPECT_FALSE(clip.samples.empty());
  EXPECT_NE(cache.lastError().find(folder.string()), std::string::npos) << cache.lastError();
  fs::remove(folder);
}

}  // namespace
}  // namespace vl
