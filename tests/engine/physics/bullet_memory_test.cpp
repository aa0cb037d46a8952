// Bullet's blocks: what is freed is handed out again by size class, so churn costs no heap allocation.
#include "engine/physics/bullet_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/alloc_counter.h"

namespace vl {
namespace {

using physics_detail::BulletBlockAlloc;
using physics_detail::BulletBlockFree;

TEST(BulletMemory, FreedBlocksComeBackForTheSameSizeClassWithoutAllocating) {
  struct Case {
    size_t first, again;  // sizes asked before and after the free: the same class
  };
  for (const Case c : {Case{40, 64}, Case{100, 128}, Case{3000, 2100}, Case{1, 32}}) {
    SCOPED_TRACE(c.first);
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) {
      blocks.push_back(BulletBlockAlloc(c.first));
      std::memset(blocks.back(), 0xAB, c.first);  // the whole asked size is usable
    }
    for (void* b : blocks) BulletBlockFree(b);
    std::vector<void*> again;
    again.reserve(blocks.size());
    const uint64_t before = AllocationCount();
    for (size_t i = 0; i < blocks.size(); ++i) {
      again.push_back(BulletBlockAlloc(c.again));
      std::memset(again.back(), 0xCD, c.again);
    }
    EXPECT_EQ(AllocationCount() - before, 0u) << "a freed block of the class was not reused";
    std::vector<void*> a = blocks, b = again;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (void* p : again) BulletBlockFree(p);
  }
}

TEST(BulletMemory, LargeBlocksGoStraightToTheSystemAndBack) {
  const size_t large = physics_detail::kLargestPooled + 1;
  const size_t keptBefore = physics_detail::GetBulletMemoryStats().keptBytes;
  void* p = BulletBlockAlloc(large);
  std::memset(p, 0x11, large);
  BulletBlockFree(p);
  EXPECT_EQ(physics_detail::GetBulletMemoryStats().keptBytes, keptBefore) << "a large block was kept";
  BulletBlockFree(nullptr);  // as free() does, nothing
}

TEST(BulletMemory, PrefilledBlocksServeTheFirstRequests) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  constexpr size_t kSize = 700;  // the 1024-byte class
  // Other tests may have left blocks of the class waiting: take them all, then give them back.
  std::vector<void*> blocks;
  blocks.reserve(4096);
  for (uint64_t before = AllocationCount(); blocks.size() < 4000;) {
    blocks.push_back(BulletBlockAlloc(kSize));
    if (AllocationCount() != before) break;  // the lists ran dry: that one came from the system
  }
  const size_t waiting = blocks.size();
  for (void* b : blocks) BulletBlockFree(b);
  blocks.clear();

  physics_detail::PrefillBulletBlocks(kSize, static_cast<int>(waiting) + 5);
  const uint64_t before = AllocationCount();
  for (size_t i = 0; i < waiting + 5; ++i) blocks.push_back(BulletBlockAlloc(kSize));
  EXPECT_EQ(AllocationCount() - before, 0u) << "the prefilled blocks did not serve";
  blocks.push_back(BulletBlockAlloc(kSize));
  EXPECT_EQ(AllocationCount() - before, 1u) << "more blocks waited than were asked for";
  for (void* b : blocks) BulletBlockFree(b);
}

}  // namespace
}  // namespace vl
