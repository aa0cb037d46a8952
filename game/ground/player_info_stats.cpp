/*
 * Keeps the sold count in step with the preferences. Loading and both ways of writing leave
 * stored_ equal to what the store was given, and the per-frame check writes only when the live
 * count has moved away from it.
 */
#include "game/ground/player_info_stats.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/toolkit/prefs.h"

namespace game {

void PlayerInfoStats::Load() {
  sendedMeshParticlesCount = Prefs().GetInt(sendedMeshParticlesKey, 0);
  // Without this, the first LateUpdate after a non-zero load would write back the value just read.
  stored_ = sendedMeshParticlesCount;
  vl::Log("Loaded mesh particles count : " + std::to_string(sendedMeshParticlesCount));
}

void PlayerInfoStats::Save() {
  Prefs().SetInt(sendedMeshParticlesKey, sendedMeshParticlesCount);
  stored_ = sendedMeshParticlesCount;
  vl::Log("Saved mesh particles count : " + std::to_string(sendedMeshParticlesCount));
}

void PlayerInfoStats::LateUpdate() {
  if (sendedMeshParticlesCount == stored_) return;
  Prefs().SetInt(sendedMeshParticlesKey, sendedMeshParticlesCount);
  stored_ = sendedMeshParticlesCount;
}

VL_REGISTER(PlayerInfoStats) {
  vl::ComponentClass<PlayerInfoStats>("PlayerInfoStats")
      .Field("sendedMeshParticlesKey", &PlayerInfoStats::sendedMeshParticlesKey);
}

}  // namespace game
