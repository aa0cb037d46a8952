#include <gtest/gtest.h>

#include <cstdio>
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
