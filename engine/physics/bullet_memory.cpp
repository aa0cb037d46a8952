#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <bit>
#include <mutex>
#include <new>

#include "engine/core/alloc_counter.h"

namespace vl::physics_detail {
namespace {

// Size classes are powers of two from 32 bytes to kLargestPooled. Each block carries a 16-byte header with
// its class in front (16 keeps malloc's alignment; Bullet aligns within the block itself).
constexpr size_t kHeader = 16;
constexpr int kSmallestShift = 5;
constexpr int kClasses = std::countr_zero(kLargestPooled) - kSmallestShift + 1;
constexpr uint32_t kUnpooled = 0xFFFFFFFFu;

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex mutex;  // physics runs on the main thread; the lock only guards against a stray caller
  FreeBlock* head[kClasses] = {};
  BulletMemoryStats stats;
};

Lists& TheLists() {
  static Lists* lists = new Lists();  // never destroyed: Bullet objects may outlive static destruction
  return *lists;
}

int ClassOf(size_t size) {
  const size_t rounded = std::bit_ceil(std::max(size, size_t{1} << kSmallestShift));
  return std::countr_zero(rounded) - kSmallestShift;
}

void* BulletAlloc(size_t size) { return BulletBlockAlloc(size); }
void BulletFree(void* block) { BulletBlockFree(block); }

}  // namespace

void* BulletBlockAlloc(size_t size) {
  if (size > kLargestPooled) {
    auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
    *reinterpret_cast<uint32_t*>(raw) = kUnpooled;
    return raw + kHeader;
  }
  const int cls = ClassOf(size);
  Lists& lists = TheLists();
  {
    std::lock_guard lock(lists.mutex);
    if (FreeBlock* block = lists.head[cls]) {
      lists.head[cls] = block->next;
      ++lists.stats.reused;
      lists.stats.keptBytes -= size_t{1} << (cls + kSmallestShift);
      return block;
    }
    ++lists.stats.fromSystem;
  }
  auto* raw = static_cast<unsigned char*>(::operator new((size_t{1} << (cls + kSmallestShift)) + kHeader));
  *reinterpret_cast<uint32_t*>(raw) = static_cast<uint32_t>(cls);
  return raw + kHeader;
}

void BulletBlockFree(void* block) {
  if (!block) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  const uint32_t cls = *reinterpret_cast<const uint32_t*>(raw);
  if (cls == kUnpooled) {
    ::operator delete(raw);
    return;
  }
  Lists& lists = TheLists();
  std::lock_guard lock(lists.mutex);
  auto* free = static_cast<FreeBlock*>(block);
  free->next = lists.head[cls];
  lists.head[cls] = free;
  lists.stats.keptBytes += size_t{1} << (cls + kSmallestShift);
}

void InstallBulletMemory() {
  static const bool installed = [] {
    if (AllocationCountingAvailable()) btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return true;
  }();
  (void)installed;
}

void PrefillBulletBlocks(size_t bytes, int count) {
  if (bytes == 0 || bytes > kLargestPooled || count <= 0) return;
  const int cls = ClassOf(bytes);
  Lists& lists = TheLists();
  int waiting = 0;
  {
    std::lock_guard lock(lists.mutex);
    for (FreeBlock* b = lists.head[cls]; b && waiting < count; b = b->next) ++waiting;
  }
  for (; waiting < count; ++waiting) {
    auto* raw = static_cast<unsigned char*>(::operator new((size_t{1} << (cls + kSmallestShift)) + kHeader));
    *reinterpret_cast<uint32_t*>(raw) = static_cast<uint32_t>(cls);
    BulletBlockFree(raw + kHeader);
  }
}

// At static initialisation: no Bullet block may be made by the default allocator and then freed here.
[[maybe_unused]] const bool kInstalledAtStart = (InstallBulletMemory(), true);

BulletMemoryStats GetBulletMemoryStats() {
  Lists& lists = TheLists();
  std::lock_guard lock(lists.mutex);
  return lists.stats;
}

}  // namespace vl::physics_detail
