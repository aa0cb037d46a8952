#include "engine/ui/ui_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/alloc_counter.h"

namespace vl {
namespace {

// The first listeners sit inside the event, the rest behind pointers: the order of calls must not show
// where a listener lives, through removals and additions on both sides of that boundary.
TEST(UiEvent, CallsInTheOrderAddedAcrossItsInlineAndOuterListeners) {
  UiEvent event;
  std::string calls;
  std::vector<UiEvent::ListenerId> ids;
  for (char name : std::string("abcde")) ids.push_back(event.AddListener([&calls, name] { calls += name; }));
  event.Invoke();
  EXPECT_EQ(calls, "abcde");

  event.RemoveListener(ids[0]);  // an inline one: the next inline one moves into its place
  event.RemoveListener(ids[3]);  // an outer one
  event.AddListener([&calls] { calls += 'f'; });
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, "bcef");
  EXPECT_EQ(event.listenerCount(), 4u);

  event.RemoveAllListeners();
  event.AddListener([&calls] { calls += 'g'; });
  event.AddListener([&calls] { calls += 'h'; });
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, "gh");
}

// A listener that empties the event and fills it again while it runs: the new ones wait for the next
// Invoke, the removed ones that have not run are skipped, and the running one survives its own removal.
TEST(UiEvent, AListenerThatReplacesEveryListenerWhileRunning) {
  UiEvent event;
  std::string calls;
  event.AddListener([&] {
    calls += '1';
    event.RemoveAllListeners();
    for (int i = 0; i < 3; ++i) event.AddListener([&calls] { calls += 'n'; });
    calls += '!';  // its own storage is still there
  });
  event.AddListener([&calls] { calls += '2'; });
  event.AddListener([&calls] { calls += '3'; });
  event.Invoke();
  EXPECT_EQ(calls, "1!");
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, "nnn");
}

// A panel woken in play subscribes its buttons: a listener capturing `this` must cost nothing, also when
// it leaves and comes back.
TEST(UiEvent, AddingAndRemovingASmallListenerDoesNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  struct Panel {
    int clicks = 0;
  } panel;
  Panel* self = &panel;
  UiEvent event;
  const uint64_t before = ThreadAllocationCount();
  UiEvent::ListenerId id = event.AddListener([self] { ++self->clicks; });
  event.Invoke();
  event.RemoveListener(id);
  id = event.AddListener([self] { ++self->clicks; });
  event.Invoke();
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(panel.clicks, 2);
}

}  // namespace
}  // namespace vl
