/*
 * Advances the shared Time object by one frame and runs the active scene against it. Scaled time
 * collects in accumulator_ from frame to frame and is spent in whole fixed steps; one variable
 * update, the drawing and the end-of-frame work then follow. Scene management runs last, after the
 * frame's final use of the scene pointer.
 */
#include "engine/time/frame_loop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace vl {

void FrameLoop::Draw(Scene* scene, const Time& t) {
  if (!drawing) {
    lastDrawSeconds_ = 0.0;
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  if (scene) scene->RunRender(t);
  if (render) render();
  lastDrawSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FrameLoop::Tick(double realSeconds) {
  Time& t = engine_.time();
  const double unscaled = std::clamp(realSeconds, 0.0, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  const double scaled = unscaled * t.timeScale;
  const double frameStart = t.time;
  ++t.frameCount;

  if (pollInput) pollInput();

  if (Scene* scene = engine_.activeScene()) {
    scene->RunPendingStarts();
    accumulator_ += scaled;
    int steps = 0;
    // A small tolerance keeps 1/50 s frames from losing a step to rounding.
    while (accumulator_ >= t.fixedDeltaTime - 1e-9 && steps < maxFixedStepsPerFrame) {
      accumulator_ -= t.fixedDeltaTime;
      ++steps;
      t.inFixedStep = true;
      t.deltaTime = t.fixedDeltaTime;
      t.fixedTime += t.fixedDeltaTime;
      t.time = t.fixedTime;
      scene->RunFixedUpdate(t);
      t.inFixedStep = false;
    }
    // Time beyond one step is dropped at the cap: with 0.25 s collected and 0.02 s steps, eight
    // steps leave 0.09, cut to 0.02.
    if (steps == maxFixedStepsPerFrame) accumulator_ = std::min(accumulator_, t.fixedDeltaTime);

    t.deltaTime = scaled;
    // The fixed steps overwrote t.time with fixedTime, so it is rebuilt from the saved start.
    t.time = frameStart + scaled;
    scene->RunUpdate(t);
    scene->RunLateUpdate(t);
    Draw(scene, t);
    scene->RunEndOfFrame();
  } else {
    t.deltaTime = scaled;
    t.time = frameStart + scaled;
    Draw(nullptr, t);
  }
  engine_.scenes().Update();
}

}  // namespace vl
