#pragma once
// The looping "Cut_Sand" sound of digging. The sound player plays one-shots so far; the loop is started once
// per digging run (a one-shot of the clip) and its state is kept here, so a later looping sound source can
// take over these two calls unchanged.
namespace game {

struct CutSandSound {
  static void Play();  // starts the loop unless it runs
  static void Stop();
  static bool IsPlaying();
};

}  // namespace game
