#pragma once
// The desktop publisher's settings: the player's A/B sample group (overridable by the preference
// "PublisherSampleGroup").
#include <string>

#include "game/ground/object_config.h"

namespace game {

class PublisherConfig : public ObjectConfig {
 public:
  std::string SampleGroup = "A";
};

}  // namespace game
