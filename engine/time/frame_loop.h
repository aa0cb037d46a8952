#pragma once
// The frame, in this order:
//   poll input and window events
//   zero or more fixed steps, each: FixedUpdate of every component, then the systems' fixed step
//     (physics step, trigger and collision events)
//   Update -> routines whose wait is over -> tweens and timers (systems' after-update)
//   LateUpdate -> late tweens (systems' late update)
//   render and UI
//   routines waiting for the end of the frame -> deferred destruction -> scene loading and activation
// Fixed steps advance game time by Time::fixedDeltaTime each (0.02 s unless configured); a frame never
// counts for more than Time::maximumDeltaTime.
#include <functional>

namespace vl {

class Engine;
class Scene;
struct Time;

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine) : engine_(engine) {}

  // Runs one frame that took realSeconds of real time.
  void Tick(double realSeconds);

  std::function<void()> pollInput;  // start of the frame
  std::function<void()> render;     // after the scene's render systems (UI, swap)
  int maxFixedStepsPerFrame = 8;    // a slow machine slows the game down rather than spiralling
  bool drawing = true;              // false: this frame skips the render phase (a headless run drawing
                                    // only the frame it saves)

  // Real time the last frame spent drawing (the scene's render systems and `render`), so that measurements
  // can tell the game's logic and physics apart from the drawing. Seconds; 0 before the first frame.
  double lastDrawSeconds() const { return lastDrawSeconds_; }

 private:
  void Draw(Scene* scene, const Time& t);  // the scene's render systems (if any) and `render`, timed

  Engine& engine_;
  double accumulator_ = 0.0;
  double lastDrawSeconds_ = 0.0;
};

}  // namespace vl
