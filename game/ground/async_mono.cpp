/*
 * Runs delayed actions as routines started on the component, one waiting out a duration and the
 * other polling a condition.
 */
#include "game/ground/async_mono.h"

#include "engine/core/registry.h"
#include "engine/time/routine.h"

namespace game {
namespace {

// Takes its arguments by value so the coroutine frame owns them; references would dangle once the
// caller returns while the routine is suspended.
vl::Routine AfterSeconds(double seconds, std::function<void()> action) {
  co_await vl::Seconds(seconds);
  if (action) action();
}

vl::Routine WhenTrue(std::function<bool()> condition, std::function<void()> action) {
  // The first evaluation happens inside StartRoutine, so an already true condition acts at once.
  while (!condition()) co_await vl::NextFrame();
  if (action) action();
}

}  // namespace

void ExtendedMono::InvokeAtTime(double seconds, std::function<void()> action) {
  StartRoutine(AfterSeconds(seconds, std::move(action)));
}

void ExtendedMono::InvokeAtCondition(std::function<bool()> condition, std::function<void()> action) {
  // Calling an empty std::function throws, so a missing condition starts nothing, whereas a
  // missing action is tolerated when its turn comes.
  if (!condition) return;
  StartRoutine(WhenTrue(std::move(condition), std::move(action)));
}

VL_REGISTER(AsyncMono) {
  vl::ComponentClass<AsyncMono>("AsyncMono");
  vl::ComponentClass<ExtendedMono>("ExtendedMono").Base<AsyncMono>();
}

}  // namespace game
