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

}  // namespace vl
