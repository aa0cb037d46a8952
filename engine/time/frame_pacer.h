#pragma once
// FramePacer: turns the wall time between a window's frames into whole game frames of kFrameSeconds, so the
// game runs the same frames whatever the display's rate or the machine's load. Wall time accumulates; each
// call hands out the whole frames that are due, at most maxFramesPerCall: a longer pause (a hitch, a
// dragged window) is dropped rather than caught up, and the game runs slower for that moment instead of
// spiralling.
namespace vl {

class FramePacer {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;  // game seconds of every frame

  explicit FramePacer(int maxFramesPerCall = 4) : maxFramesPerCall_(maxFramesPerCall) {}

  // Adds wallSeconds (negative counts as 0) and returns the whole frames now due, 0 to maxFramesPerCall.
  int Advance(double wallSeconds);
  // Wall seconds until the next frame is due (0 when one is due already).
  double SecondsToNextFrame() const;
  // How far the wall clock is into the next frame, 0..1: what a drawing would interpolate by.
  double Fraction() const { return accumulated_ / kFrameSeconds; }
  double droppedSeconds() const { return dropped_; }  // wall time given up over the run

 private:
  int maxFramesPerCall_;
  double accumulated_ = 0.0;  // wall seconds not yet handed out as frames
  double dropped_ = 0.0;
};

}  // namespace vl
