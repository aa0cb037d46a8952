/*
 * Turns a transform's local pose into world values and back, and answers hierarchy queries. The
 * local pose is the source of truth: the world setters convert their argument into the parent's
 * space and store it through the local setters. Those mark the node and its subtree stale through
 * MarkDirty, and the next world read rebuilds the cached values in UpdateWorld, parents first.
 * Const reads therefore write to the object. Reparenting is handed to the scene, while sibling
 * reordering is done here and raises the scene's hierarchy version.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace vl {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
  // Inverse of Y * X * Z: read pitch from the rotated forward's height, then yaw and roll.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    // Near 90 degrees of pitch, yaw and roll turn about the same axis, so only their combination
    // can be read: pitch 90, yaw 30, roll 10 comes back as yaw 20, roll 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  // A pitch of -30 reads back as 330, so compare angles by their difference around the circle, not
  // by sign.
  for (int i = 0; i < 3; ++i)
    if (d[i] < 0) d[i] += 360.0f;
  return d;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  // Written as a negated test so that a NaN length also gives the identity rotation.
  if (!(len > 1e-8f)) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  // With up parallel to forward, or zero, the cross product has no direction. World Y stands in,
  // or X when forward is itself nearly vertical.
  if (glm::length(r) < 1e-6f)
    r = glm::cross(glm::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where +X, +Y, +Z go
  return glm::normalize(glm::quat_cast(m));
}

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
  // Kept at unit length because UpdateWorld's matrix conversion expects it, and repeated Rotate
  // calls would otherwise accumulate rounding error.
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  localPosition_ = p;
  localRotation_ = glm::normalize(r);
  MarkDirty();
}

void Transform::UpdateWorld() const {
  if (worldValid_) return;
  if (parent_) {
    // The parent's cache must be current before it is read below; the recursion stops at the first
    // valid ancestor.
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
    worldPosition_ = glm::vec3(parent_->localToWorld_ * glm::vec4(localPosition_, 1.0f));
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  // Scale applies first, then rotation, then translation, so a node's own scale never moves its
  // own origin.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  localToWorld_ = parent_ ? parent_->localToWorld_ * local : local;
  worldValid_ = true;
}

glm::vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
const glm::mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return localToWorld_;
}
glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

void Transform::SetPosition(const glm::vec3& p) {
  // With a parent at (10, 0, 0) scaled by 2, world (14, 0, 0) is stored as local (2, 0, 0). The
  // inverse exists only while no scale up the chain is zero.
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)) : p);
}
void Transform::SetRotation(const glm::quat& r) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  if (parent_)
    SetLocalPositionAndRotation(glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)),
                                glm::inverse(parent_->rotation()) * r);
  else
    SetLocalPositionAndRotation(p, r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  // A w of 0 leaves out the translation that TransformPoint applies with w 1.
  return glm::vec3(LocalToWorld() * glm::vec4(local, 0.0f));
}

void Transform::Rotate(const glm::vec3& localEulerDegrees) {
  // Multiplying on the right turns about the object's own axes rather than the parent's.
  SetLocalRotation(localRotation_ * QuatFromEuler(localEulerDegrees));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 d = worldTarget - position();
  // A target at the object's own position keeps the current rotation; LookRotation alone would
  // reset it to identity.
  if (glm::length(d) > 1e-8f) SetRotation(LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_.scene().Reparent(owner_, parent, worldPositionStays);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_.scene().rootTransforms();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : owner_.scene().rootTransformsMutable();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after removal: in A B C D, moving A to 2 gives B C A D. An index
  // past the end puts it last.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  ++owner_.scene().hierarchyVersion_;
}

// Commits to the first child matching each part without backtracking: if only the second of two
// children named Arm has a Hand, "Arm/Hand" gives null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : node->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::MarkDirty() {
  // A transform whose world pose is already stale has a stale subtree too (a child can only refresh after
  // its parent), so the walk stops there: moving a vehicle with a 2,600-cell load box every frame touches
  // each cell once per refresh, not once per change. Recursion depth is the hierarchy's depth, not its size.
  if (!worldValid_) {
    // Two sets with no world read between them still raise the count by two.
    ++changeCount_;
    return;
  }
  worldValid_ = false;
  ++changeCount_;
  for (Transform* c : children_) c->MarkDirty();
}

}  // namespace vl
