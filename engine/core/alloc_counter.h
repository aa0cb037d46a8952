#pragma once
// Counts heap allocations of the whole process, for the frame benchmarks and the report's
// allocationsPerFrame. Builds without VL_COUNT_ALLOCATIONS always report 0 and available() is false.
#include <cstdint>

namespace vl {

uint64_t AllocationCount();  // operator new calls since start
bool AllocationCountingAvailable();

}  // namespace vl
