#include "game/meta/sticky_factor_config.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(StickyFactorConfig) {
  vl::Record<StickyFactorConfig>("StickyFactorConfig")
      .Base<ObjectConfig>()
      .Field("DelayBetweenNextRewardInSeconds", &StickyFactorConfig::DelayBetweenNextRewardInSeconds)
      .Field("Rewards", &StickyFactorConfig::Rewards);
}

}  // namespace game
