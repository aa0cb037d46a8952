/*
 * A process-wide flag turns repeated start and stop calls into single loop requests, so callers
 * may repeat them each frame.
 */
#include "game/digging/vehicle/cut_sand_sound.h"

#include "game/ground/sound_player.h"

namespace game {
namespace {
bool playing = false;
}

void CutSandSound::Play() {
  if (playing) return;
  playing = true;
  SoundPlayer::PlayLoopFX(kName);
}

void CutSandSound::Stop() {
  if (!playing) return;
  playing = false;
  SoundPlayer::StopLoopFX(kName);
}

bool CutSandSound::IsPlaying() { return playing; }

}  // namespace game
