/*
 * Registers PublisherConfig as a record based on ObjectConfig, with SampleGroup as its own field.
 */
#include "game/services/publisher_config.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(PublisherConfig) {
  vl::Record<PublisherConfig>("PublisherConfig")
      .Base<ObjectConfig>()
      .Field("SampleGroup", &PublisherConfig::SampleGroup);
}

}  // namespace game
