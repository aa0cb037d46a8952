#pragma once
// Bullet's heap: every block Bullet allocates (broadphase proxies and tree nodes, shapes, pair and manifold
// arrays, compound child lists) comes from free lists of size classes that keep what was freed, so a body
// taken out of the world and put back, or a pair found again, reuses the memory of the last one instead of
// asking the system. Memory goes back to the lists, never to the system: the lists hold the run's peak.
//
// Installed once, before the first physics world is made, when the program counts allocations (a miss
// then shows as a counted allocation). Under the sanitizers Bullet keeps its own malloc, so that every
// block stays visible to them.
#include <cstddef>
#include <cstdint>

namespace vl::physics_detail {

void InstallBulletMemory();  // idempotent

struct BulletMemoryStats {
  uint64_t fromSystem = 0;  // blocks the lists did not have (each a heap allocation)
  uint64_t reused = 0;      // blocks served from the lists
  size_t keptBytes = 0;     // bytes waiting in the lists
};
BulletMemoryStats GetBulletMemoryStats();
// Makes sure `count` blocks of `bytes` wait in the lists (counting those waiting already).
void PrefillBulletBlocks(size_t bytes, int count);

// The allocator itself, for tests: blocks of up to kLargestPooled bytes are recycled by size class.
constexpr size_t kLargestPooled = size_t{1} << 20;
void* BulletBlockAlloc(size_t size);
void BulletBlockFree(void* block);

}  // namespace vl::physics_detail
