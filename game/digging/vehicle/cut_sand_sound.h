#pragma once
// The looping "Cut_Sand" sound of digging: started by the cutting contact when it cuts, stopped when it
// stops cutting or the vehicle stands. IsPlaying is the state asked for, also when nothing is heard
// (sound off, a silent run).
namespace game {

struct CutSandSound {
  static constexpr const char* kName = "Cut_Sand";
  static void Play();  // starts the loop unless it runs
  static void Stop();
  static bool IsPlaying();
};

}  // namespace game
