#pragma once
// CameraSettings: a camera tuning record as configuration data carries it.
namespace game {

struct FovSettings {
  float startFov = 0.0f;  // degrees, at the start of a level
  float deathFov = 0.0f;  // after a fail
  float winFov = 0.0f;    // after a win
  float storeFov = 0.0f;  // in the shop
};

struct CameraSettings {
  CameraSettings() = default;
  CameraSettings(float speedValue, float offsetValue) : speed(speedValue), offset(offsetValue) {}

  float speed = 0.0f;   // follow speed
  float offset = 0.0f;  // distance from the target, metres
  FovSettings fov;      // every field of view 0 until set
};

}  // namespace game
