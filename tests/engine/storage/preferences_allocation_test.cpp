#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/alloc_counter.h"
#include "engine/storage/preferences_store.h"

namespace vl {
namespace {

// Game code reads and writes preferences every frame (progress, counters): once a key exists and the store
// has committed once, none of that may touch the heap. Keys longer than the small-string buffer make any
// hidden std::string temporary show up as an allocation.
TEST(PreferencesStore, WarmGetsAndSetsDoNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  auto store = PreferencesStore::OpenInMemory();
  const std::string intKey = "upgrades.shovel.teeth.count.for.the.allocation.check";
  const std::string floatKey = "LevelProgress.of.a.rather.long.level.name.for.the.check";
  const std::string textKey = "Selected_Visual_ID.with.a.long.key.for.the.allocation.check";
  const std::string absentKey = "a.key.that.is.not.in.the.store.and.longer.than.any.small.buffer";
  store->SetInt(intKey, 1);
  store->SetFloat(floatKey, 0.5f);
  store->SetString(textKey, "a value long enough to live on the heap, not inline");
  ASSERT_TRUE(store->Save());  // leaves the pending list with its capacity

  std::int64_t sink = 0;
  const std::uint64_t before = AllocationCount();
  for (int frame = 0; frame < 100; ++frame) {
    sink += store->GetInt(intKey) + store->GetInt(absentKey, 3) + store->HasKey(textKey);
    sink += static_cast<std::int64_t>(store->GetFloat(floatKey) +
                                      store->GetFloat(std::string_view(textKey), 1.0f));
    sink += static_cast<std::int64_t>(store->GetStringView(textKey).size() +
                                      store->KindOfKey(floatKey).has_value());
    store->SetInt(intKey, frame);
    store->SetFloat(floatKey, static_cast<float>(frame) * 0.01f);
    store->SetString(textKey, "shorter value, same buffer");
    store->Tick(0.001);  // 0.1 s in all: below the auto-save interval
  }
  const std::uint64_t allocations = AllocationCount() - before;
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(store->pendingChanges(), 3u);
  EXPECT_NE(sink, 0);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// Keys first written in play (a zone bought, its saved times, their entries in the save index) take the
// nodes kept at open, and a text value as long as a key fits the room such a node keeps for it.
TEST(PreferencesStore, KeysFirstWrittenInPlayDoNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  auto store = PreferencesStore::OpenInMemory();
  store->SetInt("some.key.written.before.the.level.started", 1);
  ASSERT_TRUE(store->Save());

  const uint64_t before = ThreadAllocationCount();
  for (int i = 0; i < 10; ++i) {
    char key[48];
    const int n = std::snprintf(key, sizeof key, "zone.generator.%d.StartTime.long.key", i);
    const std::string_view k(key, static_cast<size_t>(n));
    store->SetString(k, "5249719563123456789 and a little more");  // longer than any small buffer
    store->SetInt(std::string_view(key, 20), i);
  }
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(store->GetStringView("zone.generator.3.StartTime.long.key"),
            "5249719563123456789 and a little more");
  EXPECT_EQ(store->GetInt("zone.generator.7.Sta"), 7);
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(store->GetStringView("zone.generator.9.StartTime.long.key"),
            "5249719563123456789 and a little more");
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// A long session writes more new keys than opening made room for; topping the room up (as a level is built)
// lets the next level's first keys go without the heap again, and leaves every key and value as it was.
TEST(PreferencesStore, RoomToppedUpAfterItRanOutTakesNewKeysWithoutAllocating) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  auto store = PreferencesStore::OpenInMemory();
  const auto key = [](const char* form, int i) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, form, i);
    return std::string(text, static_cast<size_t>(n));
  };
  for (int i = 0; i < 300; ++i) store->SetInt(key("quest.daily.%d.progress.of.an.earlier.level", i), i);
  ASSERT_TRUE(store->Save());
  store->TopUpSpareKeys();
  ASSERT_EQ(store->size(), 300u) << "the room is no keys";

  std::array<std::string, 40> names;
  for (int i = 0; i < 40; ++i) names[static_cast<size_t>(i)] = key("Level%d.lockStatus.first.written.now", i);
  const uint64_t before = ThreadAllocationCount();
  for (int i = 0; i < 40; ++i) store->SetString(names[static_cast<size_t>(i)], "False");
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(store->size(), 340u);
  EXPECT_EQ(store->GetInt("quest.daily.57.progress.of.an.earlier.level"), 57);
  EXPECT_EQ(store->GetStringView("Level39.lockStatus.first.written.now"), "False");
  EXPECT_TRUE(store->Save());
}

}  // namespace
}  // namespace vl
