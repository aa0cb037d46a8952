/*
 * Keeps an ordered list of balls and, late in each frame, walks it from the head, dragging each
 * ball that lags too far towards the one before it. List order is chain order, so balls join at
 * the back, and dead references are dropped before the walk.
 */
#include "game/digging/balls_snake.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/resources_spheres_manipulator.h"

namespace game {

glm::vec3 BallsSnake::HeadPosition() const {
  const vl::GameObject* h = head.Get();
  return (h ? h->transform() : transform()).position();
}

void BallsSnake::Add(ResourcesSphere& ball) {
  // A ball already in the chain keeps its place; a second entry would make it follow itself.
  for (const vl::Ref<ResourcesSphere>& b : balls_)
    if (b.Get() == &ball) return;
  balls_.push_back(&ball);
}

void BallsSnake::Remove(const ResourcesSphere& ball) {
  std::erase_if(balls_, [&ball](const vl::Ref<ResourcesSphere>& b) { return !b || b.Get() == &ball; });
}

int BallsSnake::Count() const {
  int n = 0;
  // Destroyed balls can stay listed until the next LateUpdate or Remove, so only live references
  // are counted.
  for (const vl::Ref<ResourcesSphere>& b : balls_) n += b ? 1 : 0;
  return n;
}

glm::vec3 BallsSnake::LastPosition() const {
  glm::vec3 anchor = HeadPosition();
  for (const vl::Ref<ResourcesSphere>& b : balls_)
    if (const ResourcesSphere* ball = b.Get()) anchor = ball->transform().position();
  return anchor;
}

void BallsSnake::LateUpdate() {
  // The loop below dereferences every entry without a check, so this has to run first.
  std::erase_if(balls_, [](const vl::Ref<ResourcesSphere>& b) { return !b; });
  glm::vec3 anchor = HeadPosition();
  for (const vl::Ref<ResourcesSphere>& b : balls_) {
    vl::Transform& t = b.Get()->transform();
    glm::vec3 p = t.position();
    glm::vec3 d = p - anchor;
    d.y = 0.0f;
    const float distance = glm::length(d);
    if (distance > spacing) {
      // With spacing 1.4 and a distance of 2.0 the factor is 0.7, so the ball moves 0.6 closer.
      // Its height is kept.
      const glm::vec3 pulled = anchor + d * (spacing / distance);
      p.x = pulled.x;
      p.z = pulled.z;
      t.SetPosition(p);
    }
    // The next ball follows the position just corrected, so a pull runs down the whole chain in
    // one frame.
    anchor = p;
  }
}

void BallsSnake::CheckValues(ConfigCheck& check) {
  // Balls at no distance sit inside each other; past a few tens of metres the chain leaves the island.
  check.Clamp("spacing", spacing, 0.1f, 20.0f);
}

VL_REGISTER(BallsSnake) {
  vl::ComponentClass<BallsSnake>("BallsSnake")
      .Field("head", &BallsSnake::head)
      .Field("spacing", &BallsSnake::spacing);
}

}  // namespace game
