/*
 * Turns the stick into one kinematic move per fixed step. Start finds the body and its first
 * heading; FixedUpdate then moves along the stick at once while the nose follows at a limited
 * rate, so the vehicle can travel sideways during a turn. The heading is carried in heading_, not
 * read back from the body.
 */
#include "game/sandbox/sandbox_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

// The signed angle in degrees from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: from 170 to
  // -170 gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A NaN or infinite setting becomes 0, so it cannot reach the body's pose.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void SandboxDriver::Start() {
  body_ = gameObject().GetComponent<vl::Rigidbody>();
  if (body_ && !body_->isKinematic)
    vl::LogWarning(
        fmt::format("SandboxDriver on '{}': the Rigidbody is simulated; it is moved by teleports "
                    "and will not push well",
                    gameObject().name()));
  const glm::vec3 f = transform().forward();
  heading_ = (f.x == 0.0f && f.z == 0.0f) ? 0.0f : glm::degrees(std::atan2(f.x, f.z));
}

void SandboxDriver::FixedUpdate() {
  // Cleared first, so each early return below reports standing still.
  velocity_ = glm::vec3(0.0f);
  const vl::Input* input = engine().Get<vl::Input>();
  if (!input || !body_) return;

  const glm::vec2 stick = input->Axes();
  const float length = glm::length(stick);
  if (!(length > deadZone)) return;  // also false for a NaN stick
  // A diagonal of (1, 1) has length 1.41 and would otherwise drive faster than full speed.
  const float amount = std::min(1.0f, length);

  const float dt = static_cast<float>(engine().time().fixedDeltaTime);
  const float target = glm::degrees(std::atan2(stick.x, stick.y));
  const float turn = std::max(0.0f, Finite(turnSpeed)) * dt;
  // At 360 degrees per second and 0.02 s a step turns at most 7.2 degrees: from 175 towards -170
  // it reaches 182.2, which wraps to -177.8.
  heading_ = DeltaAngle(0.0f, heading_ + std::clamp(DeltaAngle(heading_, target), -turn, turn));

  const glm::vec3 direction(stick.x / length, 0.0f, stick.y / length);
  const glm::vec3 from = body_->position();
  glm::vec3 to = from + direction * (std::max(0.0f, Finite(speed)) * amount * dt);
  if (arenaHalfSize.x > 0.0f) to.x = std::clamp(to.x, -arenaHalfSize.x, arenaHalfSize.x);
  if (arenaHalfSize.y > 0.0f) to.z = std::clamp(to.z, -arenaHalfSize.y, arenaHalfSize.y);
  // Taken after the clamp, so an axis held at the arena's edge reads 0.
  velocity_ = (to - from) / dt;

  body_->MovePosition(to);
  body_->MoveRotation(Yaw(heading_));
}

VL_REGISTER(SandboxDriver) {
  vl::ComponentClass<SandboxDriver>("SandboxDriver")
      .Field("speed", &SandboxDriver::speed)
      .Field("turnSpeed", &SandboxDriver::turnSpeed)
      .Field("deadZone", &SandboxDriver::deadZone)
      .Field("arenaHalfSize", &SandboxDriver::arenaHalfSize);
}

}  // namespace game
