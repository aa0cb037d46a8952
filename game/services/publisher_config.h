#pragma once
// The desktop publisher's settings: the player's A/B sample group (overridable by the preference
// "PublisherSampleGroup") and how long an advertisement runs.
#include <string>

#include "game/ground/object_config.h"

namespace game {

class PublisherConfig : public ObjectConfig {
 public:
  std::string SampleGroup = "A";
  float AdSeconds = 3;  // seconds an ad overlay runs before it finishes by itself
};

}  // namespace game
