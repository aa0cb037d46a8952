#pragma once
// FollowTarget: the smoothed follow of the camera rig. Each physics step the rig glides (critically damped,
// smooth time smoothSpeed x 10 seconds) towards the followed object minus _offset, on the axes MoveType
// names; the other axes keep the rig's own coordinate. With the default offset (0, -10.59, 9.2) the rig
// settles 10.59 m above the target and 9.2 m behind it (towards -Z).
//
// Rig layout: this object is the rig root; its first child is the part that turns (look-at, rotator) and
// that child's first child carries the camera.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Camera;
class GameObject;
}  // namespace vl

namespace game {

// Which world axes of the rig follow the target.
enum class MoveType { OnlyZ = 0, ZX = 1, ZY = 2, ZXY = 3, XY = 4, OnlyX = 5, OnlyY = 6 };

// The rig position `current` with the axes of `type` replaced by those of `wanted`.
glm::vec3 ApplyMoveType(MoveType type, const glm::vec3& current, const glm::vec3& wanted);

// One step of critically damped smoothing towards `target` (the usual "smooth damp"): `velocity` (units per
// second) is carried between steps; smoothTime is roughly the seconds to close the gap (clamped to at least
// 0.0001); dt in seconds. Never overshoots the target.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt);

class FollowTarget : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  bool lookAt = false;  // turn the first child towards LookAtTarget after each frame
  vl::Ref<vl::GameObject> LookAtTarget;
  vl::Ref<vl::GameObject> target;          // what is followed; none: the rig stays put
  MoveType moveType = MoveType::OnlyZ;     // authored as "MoveType"
  glm::vec3 _offset{0.0f, -10.59f, 9.2f};  // metres, subtracted from the target's position
  float smoothSpeed = 0.2f;                // the smooth time is 10 x this, in seconds
  vl::Ref<vl::Camera> inCamera;            // whose field of view is recorded at creation
  float smooth = 0.05f;                    // authored by older data; read by nothing

  // ---- Recorded at creation (SetParametersATStart) ------------------------------------------------------
  float startFoV = 0.0f;
  glm::vec3 startPosition1{0.0f}, startPosition2{0.0f},
      startPosition3{0.0f};  // rig (world), child, grandchild
  glm::quat startRotation1{1, 0, 0, 0}, startRotation2{1, 0, 0, 0}, startRotation3{1, 0, 0, 0};
  glm::vec3 _previousOffset{0.0f};    // the offset at creation
  glm::vec3 prevChangedOffset{0.0f};  // the offset before the last SetOffset
  glm::vec3 _velocity{0.0f};          // unused; the follow step carries _velocity2
  glm::vec3 _velocity2{0.0f};         // smoothing velocity, m/s

  // ---- Operations -----------------------------------------------------------------------------------------
  vl::GameObject* GetTarget() const { return target.Get(); }
  void SetTarget(vl::GameObject* newTarget) { target = newTarget; }
  const glm::vec3& GetOffset() const { return _offset; }
  // Remembers the current offset in prevChangedOffset, then uses `offset`.
  void SetOffset(const glm::vec3& offset);
  void ReturnPrevChangedOffset();  // the offset from before the last SetOffset
  // Records the field of view, the rig's world pose, the first child's and grandchild's local poses and the
  // offset, as they are now (done at creation).
  void SetParametersATStart();
  // Puts back what SetParametersATStart recorded (field of view, poses, offset) and stops the glide.
  void ClearParameters();
  // The rig position the follow heads for this step: the rig's own with MoveType's axes taken from the
  // target's position minus the offset.
  glm::vec3 DesiredPosition(const glm::vec3& targetPosition) const;
  // Glides every axis (not only MoveType's) to the target minus the offset, then follows as before. A
  // flight away (the museum, a zone) or a new level leaves the rig at another height, which a ZX follow
  // alone would keep for ever: the vehicle would sit at the screen's edge or out of view.
  void Settle();
  bool IsSettling() const { return settling_; }

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void Awake() override;
  void FixedUpdate() override;  // the follow step
  void LateUpdate() override;   // the look-at

 private:
  vl::Transform* FirstChild() const;
  vl::Transform* FirstGrandchild() const;
  bool settling_ = false;
};

}  // namespace game
