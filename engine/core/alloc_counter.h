#pragma once
// Counts heap allocations of the whole process, for the frame benchmarks and the report's
// allocationsPerFrame. Builds without VL_COUNT_ALLOCATIONS always report 0 and available() is false.
#include <cstdint>

namespace vl {

uint64_t AllocationCount();  // operator new calls since start
// The same for the calling thread alone: a frame's own allocations, apart from those of worker threads
// (template loading, the snapshot writer) that happen to run at the same time.
uint64_t ThreadAllocationCount();
bool AllocationCountingAvailable();

// Debug aid for finding what allocates in a frame: between Begin and End the calling thread's allocations
// keep their call stacks (up to a few thousand per frame, stacks of 24 calls), and End writes them to
// stderr as "alloc-trace frame N" lines followed by the raw stack (resolve with addr2line) when `keep`,
// or drops them; a frame with more than `limit` allocations (when positive) is named with its count alone.
// The allocation itself stays unchanged; nothing is kept in builds that do not count.
void BeginAllocationTrace();
void EndAllocationTrace(bool keep, int64_t frame, int limit = 0);

}  // namespace vl
