/*
 * Replaces the global operator new and delete when VL_COUNT_ALLOCATIONS is defined, so that an
 * allocation raises a process-wide counter and one for its thread. Between BeginAllocationTrace
 * and EndAllocationTrace on the same thread, call stacks are also stored in that thread's buffer,
 * which the end call prints or drops. Without the macro the counters stay at 0 and no trace
 * starts.
 */
#include "engine/core/alloc_counter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace vl {
namespace {
// Constant initialised, so allocations made by static constructors before main are counted too.
std::atomic<uint64_t> g_allocations{0};
thread_local uint64_t t_allocations = 0;

// The trace's stacks live in plain malloc'd storage so that tracing adds no counted allocation.
constexpr int kTraceDepth = 24;
constexpr int kTraceCapacity = 4096;
struct TraceStack {
  void* calls[kTraceDepth];
  int depth;
};
thread_local bool t_tracing = false;
thread_local TraceStack* t_trace = nullptr;
thread_local int t_traced = 0;
}  // namespace

void TraceAllocation();

// Relaxed order is enough: the number is read alone and orders no other memory.
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t ThreadAllocationCount() { return t_allocations; }

#ifdef VL_COUNT_ALLOCATIONS
bool AllocationCountingAvailable() { return true; }
#else
bool AllocationCountingAvailable() { return false; }
#endif

void BeginAllocationTrace() {
#ifdef VL_COUNT_ALLOCATIONS
  // Allocated once per thread and reused by later traces; if malloc fails, tracing stays off.
  if (!t_trace) t_trace = static_cast<TraceStack*>(std::malloc(sizeof(TraceStack) * kTraceCapacity));
  t_traced = 0;
  t_tracing = t_trace != nullptr;
#endif
}

// A limit of 0 or less prints every recorded stack. With limit 50, 50 stacks are printed in full,
// while 51 give just the summary line.
void EndAllocationTrace(bool keep, int64_t frame, int limit) {
  t_tracing = false;
  if (!keep || t_traced == 0) return;
  if (limit > 0 && t_traced > limit) {
    std::fprintf(stderr, "alloc-trace frame %lld: %d allocations, stacks left out\n",
                 static_cast<long long>(frame), t_traced);
    return;
  }
  for (int i = 0; i < t_traced; ++i) {
    std::fprintf(stderr, "alloc-trace frame %lld\n", static_cast<long long>(frame));
    backtrace_symbols_fd(t_trace[i].calls, t_trace[i].depth, 2);
  }
  std::fflush(stderr);
}

void TraceAllocation() {
  // Once the buffer is full, further stacks are dropped while the counters go on, so a trace can
  // list fewer allocations than were counted.
  if (!t_tracing || t_traced >= kTraceCapacity) return;
  t_tracing = false;  // backtrace may allocate the first time it runs
  TraceStack& s = t_trace[t_traced++];
  s.depth = backtrace(s.calls, kTraceDepth);
  t_tracing = true;
}

}  // namespace vl

#ifdef VL_COUNT_ALLOCATIONS
// Replacing the global allocation functions counts every allocation of the program, including those made
// inside libraries (Bullet, SDL's C++ users, the standard library).
namespace {
void* CountedAlloc(std::size_t size) {
  vl::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++vl::t_allocations;
  vl::TraceAllocation();
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
  vl::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++vl::t_allocations;
  vl::TraceAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment: 40 bytes at 32 become (40 + 31) / 32 *
  // 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
// Counts by itself instead of through CountedAlloc, whose throw would end the program in a
// noexcept function; failure returns null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  vl::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++vl::t_allocations;
  vl::TraceAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  vl::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++vl::t_allocations;
  vl::TraceAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
// free accepts memory from both malloc and aligned_alloc, so all the delete forms can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
