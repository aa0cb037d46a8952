#pragma once
// The built-in player's way to a point: straight at it, and when the vehicle makes no headway (held by a
// wall, a rock, a building's corner) a sidestep to one side for a while, to the other side the next time.
// The owner keeps the tuned times (seconds without headway before a sidestep, about 1.5; a sidestep's
// length, about 0.8) as its authored fields and passes them in.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace game {

// The distance between two points on the ground (X and Z), in metres.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b);

class HeadwaySteering {
 public:
  // Forgets the headway so far and any sidestep under way; call it when the target changes.
  void Reset();
  // The stick axes towards `to` for a frame of `dt` seconds; true in `sidestepped` when a sidestep begins.
  glm::vec2 Axes(const glm::vec3& from, const glm::vec3& to, float dt, float stuckSeconds,
                 float sidestepSeconds, bool* sidestepped = nullptr);

 private:
  float bestDistance_ = std::numeric_limits<float>::max();  // the closest the vehicle got, metres
  float sinceProgress_ = 0.0f;                              // seconds since it last got closer
  float sidestepLeft_ = 0.0f;                               // seconds of the current sidestep still to go
  float sidestepSign_ = 1.0f;                               // the side of the next sidestep
};

}  // namespace game
