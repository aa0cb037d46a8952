#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace vl {
namespace {

constexpr float kParallel = 1.0e-12f;  // |direction component| below this counts as parallel to a slab
constexpr float kPi = 3.14159265358979f;

// `changed` is set but not cleared here, so one flag can gather the outcome of several calls.
// Negative sizes end at the minimum and positive infinity at the maximum.
float ClampSize(float v, bool& changed) {
  if (!(v >= kMinShapeSize)) {  // also catches NaN
    changed = true;
    return kMinShapeSize;
  }
  if (v > kMaxShapeSize) {
    changed = true;
    return kMaxShapeSize;
  }
  return v;
}

// A box or plane as half extents around a local centre.
struct LocalBox {
  glm::vec3 half;
  glm::vec3 center;
};

LocalBox BoxOf(const ShapeDesc& s) {
  // A plane's top face lies at local y = 0 and its body hangs below. With size.y = 0.2 the centre
  // is at y = -0.1 and the box spans -0.2 to 0.
  if (s.type == ShapeType::Plane) return {s.size * 0.5f, glm::vec3(0.0f, -s.size.y * 0.5f, 0.0f)};
  return {s.size * 0.5f, glm::vec3(0.0f)};
}

// Height includes both round ends: height 2 and radius 0.5 give 0.5, a segment from y = -0.5 to
// 0.5. At or below twice the radius the result is 0, which makes the capsule a sphere.
float CapsuleHalfSegment(const ShapeDesc& s) { return std::max(0.0f, s.height * 0.5f - s.radius); }

// The conjugate equals the inverse only for a unit quaternion, so pose.rotation must be
// normalized. A pose has no scale, so lengths found in local space also hold in world space.
glm::vec3 ToLocal(const Pose& pose, glm::vec3 p) {
  return glm::conjugate(pose.rotation) * (p - pose.position);
}
glm::vec3 ToLocalDir(const Pose& pose, glm::vec3 d) { return glm::conjugate(pose.rotation) * d; }
glm::vec3 ToWorld(const Pose& pose, glm::vec3 p) { return pose.position + pose.rotation * p; }
glm::vec3 ToWorldDir(const Pose& pose, glm::vec3 d) { return pose.rotation * d; }

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A capsule that is really a sphere passes two equal ends, and the division below would be 0 /
  // 0.
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Edge `edge` (0..11) of the axis-aligned box of half extents h around the origin: four along each axis.
void BoxEdge(glm::vec3 h, int edge, glm::vec3& p0, glm::vec3& p1) {
  const int axis = edge / 4, corner = edge % 4;
  const int j = (axis + 1) % 3, k = (axis + 2) % 3;
  p0 = glm::vec3(0.0f);
  p0[j] = (corner & 1) ? h[j] : -h[j];
  p0[k] = (corner & 2) ? h[k] : -h[k];
  p1 = p0;
  p0[axis] = -h[axis];
  p1[axis] = h[axis];
}

// Ray (unit d) against an axis-aligned box centred at the origin; the origin must lie outside for a hit.
bool RayBox(glm::vec3 o, glm::vec3 d, glm::vec3 h, float maxT, float& t, glm::vec3& n) {
  // Each axis narrows the stretch of the ray that lies inside the box. For h = (1, 1, 1), o = (-3,
  // 0, 0) and d = (1, 0, 0), x gives 2 to 4, y and z are parallel and leave it alone, so t = 2
  // with normal (-1, 0, 0).
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      // A parallel ray is between the two faces for its whole length or not at all. Skipping the
      // axis also avoids dividing by zero.
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    float entrySign = -1.0f;  // entering through the -h face when travelling towards +
    if (t1 > t2) {
      std::swap(t1, t2);
      entrySign = 1.0f;
    }
    // The last slab entered is the face that is hit. On a tie at an edge or corner the lower axis
    // stays, so the normal points along a single axis.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = entrySign;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0.0f || tmin > maxT) return false;  // inside, behind, or too far
  t = tmin;
  n = glm::vec3(0.0f);
  n[axis] = sign;
  return true;
}

// Ray (unit d) against a sphere; an origin inside gives no hit.
bool RaySphere(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float maxT, float& t, glm::vec3& n) {
  // With d of unit length the hit solves t*t + 2*b*t + k = 0. For o = (0, 0, -5), d = (0, 0, 1)
  // and r = 1 around the origin, b = -5, k = 24 and disc = 1, so t = 4.
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float k = glm::dot(m, m) - r * r;
  if (k < 0.0f) return false;  // inside
  if (b > 0.0f) return false;  // outside and moving away
  const float disc = b * b - k;
  if (disc < 0.0f) return false;
  // The nearer root cannot be negative here in exact arithmetic. The max removes a small negative
  // left by rounding when the origin is almost on the surface.
  const float hit = std::max(0.0f, -b - std::sqrt(disc));
  if (hit > maxT) return false;
  t = hit;
  n = glm::normalize(o + d * hit - c);
  return true;
}

// Ray (unit d) against the capsule around segment p0-p1; the origin must lie outside for a hit. The first
// entry into a union of convex parts is the earliest entry into any of them (a cylinder and two spheres).
bool RayCapsule(glm::vec3 o, glm::vec3 d, glm::vec3 p0, glm::vec3 p1, float r, float maxT, float& t,
                glm::vec3& n) {
  const glm::vec3 q = ClosestOnSegment(p0, p1, o);
  // Tested against the whole capsule first, because the parts below know only themselves. A ray
  // starting in the cylinder but outside an end sphere would otherwise report entering that sphere
  // from within.
  if (glm::dot(o - q, o - q) < r * r) return false;  // inside
  bool hit = false;
  float best = maxT;
  glm::vec3 bestN{0.0f};
  float ts;
  glm::vec3 ns;
  if (RaySphere(o, d, p0, r, best, ts, ns)) {
    hit = true;
    best = ts;
    bestN = ns;
  }
  if (RaySphere(o, d, p1, r, best, ts, ns) && (!hit || ts < best)) {
    hit = true;
    best = ts;
    bestN = ns;
  }
  const glm::vec3 ab = p1 - p0;
  const float len = glm::length(ab);
  if (len > 0.0f) {
    const glm::vec3 a = ab / len;
    const glm::vec3 m = o - p0;
    // Removing the part along the axis from both offset and direction turns the cylinder into a
    // circle, and A, B and C are the quadratic for that circle.
    const glm::vec3 mp = m - a * glm::dot(m, a);
    const glm::vec3 dp = d - a * glm::dot(d, a);
    const float A = glm::dot(dp, dp);
    // A is a squared length, so this limit means a sideways part of about 1e-6. A ray that close
    // to the axis direction can enter only through the end spheres.
    if (A > kParallel) {
      const float B = 2.0f * glm::dot(mp, dp);
      const float C = glm::dot(mp, mp) - r * r;
      const float disc = B * B - 4.0f * A * C;
      if (disc >= 0.0f) {
        const float tc = (-B - std::sqrt(disc)) / (2.0f * A);
        // Position of the hit along the axis. Outside 0 to len it lies on the endless cylinder
        // beyond the segment, where the end spheres decide.
        const float s = glm::dot(m + d * tc, a);
        if (tc >= 0.0f && tc <= best && s >= 0.0f && s <= len && (!hit || tc < best)) {
          hit = true;
          best = tc;
          const glm::vec3 radial = m + d * tc - a * s;
          bestN = glm::normalize(radial);
        }
      }
    }
  }
  if (!hit) return false;
  t = best;
  n = bestN;
  return true;
}

}  // namespace

ShapeDesc SanitizeShape(const ShapeDesc& in, bool* changed) {
  bool c = false;
  ShapeDesc s = in;
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane:
      for (int i = 0; i < 3; ++i) s.size[i] = ClampSize(s.size[i], c);
      break;
    case ShapeType::Sphere:
      s.radius = ClampSize(s.radius, c);
      break;
    case ShapeType::Capsule:
      s.radius = ClampSize(s.radius, c);
      s.height = ClampSize(s.height, c);
      // This raise does not set `c`, so `changed` reports clamped values only. Radius 0.5 with
      // height 0.6 becomes height 1.0 without being reported.
      s.height = std::max(s.height, 2.0f * s.radius);  // a short capsule is a sphere, as authored in editors
      break;
  }
  if (changed) *changed = c;
  return s;
}

glm::vec3 ClosestPointOnShape(const ShapeDesc& s, const Pose& pose, glm::vec3 point) {
  const glm::vec3 p = ToLocal(pose, point);
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane: {
      const LocalBox b = BoxOf(s);
      const glm::vec3 rel = p - b.center;
      const glm::vec3 clamped = glm::clamp(rel, -b.half, b.half);
      // Inside or on the surface the caller's own point is returned, not one sent through local
      // space and back, so its distance to itself is exactly zero.
      if (clamped == rel) return point;
      return ToWorld(pose, clamped + b.center);
    }
    case ShapeType::Sphere: {
      const float len = glm::length(p);
      if (len <= s.radius) return point;
      // The test above leaves only len > radius, so the division is sound. With radius 1, p = (3,
      // 0, 0) becomes (1, 0, 0).
      return ToWorld(pose, p * (s.radius / len));
    }
    case ShapeType::Capsule: {
      const float hh = CapsuleHalfSegment(s);
      const glm::vec3 q = ClosestOnSegment({0.0f, -hh, 0.0f}, {0.0f, hh, 0.0f}, p);
      const glm::vec3 off = p - q;
      const float len = glm::length(off);
      if (len <= s.radius) return point;
      return ToWorld(pose, q + off * (s.radius / len));
    }
  }
  return point;
}

bool RaycastShape(const ShapeDesc& s, const Pose& pose, glm::vec3 origin, glm::vec3 direction,
                  float maxDistance, float& distance, glm::vec3& normal) {
  const glm::vec3 o = ToLocal(pose, origin);
  const glm::vec3 d = ToLocalDir(pose, direction);
  glm::vec3 n;
  bool hit = false;
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane: {
      const LocalBox b = BoxOf(s);
      hit = RayBox(o - b.center, d, b.half, maxDistance, distance, n);
      break;
    }
    case ShapeType::Sphere:
      hit = RaySphere(o, d, glm::vec3(0.0f), s.radius, maxDistance, distance, n);
      break;
    case ShapeType::Capsule: {
      const float hh = CapsuleHalfSegment(s);
      hit = RayCapsule(o, d, {0.0f, -hh, 0.0f}, {0.0f, hh, 0.0f}, s.radius, maxDistance, distance, n);
      break;
    }
  }
  // Both outputs describe a hit only, so read them after a true result.
  if (hit) normal = ToWorldDir(pose, n);
  return hit;
}

SweepResult SphereCastShape(const ShapeDesc& s, const Pose& pose, glm::vec3 origin, float radius,
                            glm::vec3 direction, float maxDistance, float& distance, glm::vec3& point,
                            glm::vec3& normal) {
  const glm::vec3 closest = ClosestPointOnShape(s, pose, origin);
  if (glm::dot(closest - origin, closest - origin) <= radius * radius) {
    distance = 0.0f;
    point = closest;
    normal = -direction;
    return SweepResult::StartsOverlapping;
  }
  const glm::vec3 o = ToLocal(pose, origin);
  const glm::vec3 d = ToLocalDir(pose, direction);
  float t = 0.0f;
  glm::vec3 n;
  bool hit = false;
  switch (s.type) {
    case ShapeType::Sphere:
      hit = RaySphere(o, d, glm::vec3(0.0f), s.radius + radius, maxDistance, t, n);
      break;
    case ShapeType::Capsule: {
      const float hh = CapsuleHalfSegment(s);
      hit = RayCapsule(o, d, {0.0f, -hh, 0.0f}, {0.0f, hh, 0.0f}, s.radius + radius, maxDistance, t, n);
      break;
    }
    case ShapeType::Box:
    case ShapeType::Plane: {
      // The box grown by the sphere is the union of three boxes grown along one axis each and twelve
      // capsules around the edges; the earliest entry into any part is the first contact.
      const LocalBox b = BoxOf(s);
      const glm::vec3 ob = o - b.center;
      const glm::vec3 h = b.half;
      float best = maxDistance;
      float ts;
      glm::vec3 ns;
      for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 grown = h;
        grown[axis] += radius;
        if (RayBox(ob, d, grown, best, ts, ns) && (!hit || ts < best)) {
          hit = true;
          best = ts;
          n = ns;
        }
      }
      for (int edge = 0; edge < 12; ++edge) {
        glm::vec3 p0, p1;
        BoxEdge(h, edge, p0, p1);
        if (RayCapsule(ob, d, p0, p1, radius, best, ts, ns) && (!hit || ts < best)) {
          hit = true;
          best = ts;
          n = ns;
        }
      }
      t = best;
      break;
    }
  }
  if (!hit) return SweepResult::Miss;
  distance = t;
  normal = glm::normalize(ToWorldDir(pose, n));
  point = origin + direction * t - normal * radius;
  return SweepResult::Hit;
}

bool SphereOverlapsShape(const ShapeDesc& s, const Pose& pose, glm::vec3 center, float radius) {
  const glm::vec3 c = ClosestPointOnShape(s, pose, center);
  // A centre inside the shape is its own closest point, so the distance is zero and it overlaps
  // even with radius 0.
  return glm::dot(c - center, c - center) <= radius * radius;
}

namespace {

// The points of segments p0-p1 and q0-q1 nearest to each other, written to a and b.
void ClosestSegmentPoints(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, glm::vec3& a, glm::vec3& b) {
  const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float aa = glm::dot(d1, d1), ee = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (aa <= kParallel && ee <= kParallel) {
    a = p0;
    b = q0;
    return;
  }
  if (aa <= kParallel) {
    t = std::clamp(f / ee, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (ee <= kParallel) {
      s = std::clamp(-c / aa, 0.0f, 1.0f);
    } else {
      const float bb = glm::dot(d1, d2);
      const float denom = aa * ee - bb * bb;  // 0 for parallel segments: any s serves, take 0
      s = denom > kParallel ? std::clamp((bb * f - c * ee) / denom, 0.0f, 1.0f) : 0.0f;
      t = (bb * s + f) / ee;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / aa, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((bb - c) / aa, 0.0f, 1.0f);
      }
    }
  }
  a = p0 + d1 * s;
  b = q0 + d2 * t;
}

// Whether segment p0-p1 meets the axis-aligned box of half extents h around the origin (slab test).
bool SegmentMeetsBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 h) {
  const glm::vec3 d = p1 - p0;
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (p0[i] < -h[i] || p0[i] > h[i]) return false;
      continue;
    }
    float a = (-h[i] - p0[i]) / d[i], b = (h[i] - p0[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// Squared distance from segment p0-p1 to the axis-aligned box of half extents h around the origin. Outside
// the box the nearest pair has an end of the segment on one side or an edge of the box on the other (a face
// interior pairs only with a segment end, or with a segment parallel to it, where an end does as well).
float SegmentBoxDistance2(glm::vec3 p0, glm::vec3 p1, glm::vec3 h) {
  if (SegmentMeetsBox(p0, p1, h)) return 0.0f;
  auto pointDistance2 = [&](glm::vec3 p) {
    const glm::vec3 c = glm::clamp(p, -h, h);
    return glm::dot(p - c, p - c);
  };
  float best = std::min(pointDistance2(p0), pointDistance2(p1));
  for (int edge = 0; edge < 12; ++edge) {
    glm::vec3 e0, e1, a, b;
    BoxEdge(h, edge, e0, e1);
    ClosestSegmentPoints(p0, p1, e0, e1, a, b);
    best = std::min(best, glm::dot(a - b, a - b));
  }
  return best;
}

// Separating axes of two oriented boxes: `c` is B's centre and the columns of `r` its axes, both in A's
// frame. The three face normals of each and the nine edge cross products; a small term on |r| keeps the
// cross products of nearly parallel edges from reporting a false gap.
bool BoxesOverlap(glm::vec3 ha, glm::vec3 hb, glm::vec3 c, const glm::mat3& r) {
  constexpr float kEdgeSlack = 1.0e-6f;
  glm::mat3 ar;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ar[j][i] = std::fabs(r[j][i]) + kEdgeSlack;  // ar[j][i]: A axis i . B axis j
  for (int i = 0; i < 3; ++i) {
    const float rb = hb.x * ar[0][i] + hb.y * ar[1][i] + hb.z * ar[2][i];
    if (std::fabs(c[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha.x * ar[j][0] + ha.y * ar[j][1] + ha.z * ar[j][2];
    if (std::fabs(glm::dot(c, r[j])) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // axis = A_i x B_j
      const float ra = ha[i1] * ar[j][i2] + ha[i2] * ar[j][i1];
      const float rb = hb[j1] * ar[j2][i] + hb[j2] * ar[j1][i];
      const float t = c[i2] * r[j][i1] - c[i1] * r[j][i2];
      if (std::fabs(t) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

bool BoxOverlapsShape(const ShapeDesc& s, const Pose& pose, const Pose& box, glm::vec3 half) {
  half = glm::max(half, glm::vec3(0.0f));
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane: {
      const LocalBox b = BoxOf(s);
      const glm::vec3 centre = ToLocal(box, ToWorld(pose, b.center));
      const glm::mat3 axes = glm::mat3_cast(glm::conjugate(box.rotation) * pose.rotation);
      return BoxesOverlap(half, b.half, centre, axes);
    }
    case ShapeType::Sphere: {
      const glm::vec3 p = ToLocal(box, pose.position);
      const glm::vec3 c = glm::clamp(p, -half, half);
      return glm::dot(p - c, p - c) <= s.radius * s.radius;
    }
    case ShapeType::Capsule: {
      const float hh = CapsuleHalfSegment(s);
      const glm::vec3 p0 = ToLocal(box, ToWorld(pose, {0.0f, -hh, 0.0f}));
      const glm::vec3 p1 = ToLocal(box, ToWorld(pose, {0.0f, hh, 0.0f}));
      return SegmentBoxDistance2(p0, p1, half) <= s.radius * s.radius;
    }
  }
  return false;
}

Bounds ShapeBounds(const ShapeDesc& s, const Pose& pose) {
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane: {
      const LocalBox b = BoxOf(s);
      // glm matrices are indexed by column, so m[0][i], m[1][i] and m[2][i] are how far each box
      // axis reaches along world axis i. A box with half extents of 1 turned 45 degrees about y
      // reaches about 0.707 + 0.707 = 1.414 in x and still 1 in y.
      const glm::mat3 m = glm::mat3_cast(pose.rotation);
      const glm::vec3 c = ToWorld(pose, b.center);
      glm::vec3 e;
      for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(m[0][i]) * b.half.x + std::fabs(m[1][i]) * b.half.y + std::fabs(m[2][i]) * b.half.z;
      return {c - e, c + e};
    }
    case ShapeType::Sphere:
      return {pose.position - s.radius, pose.position + s.radius};
    case ShapeType::Capsule: {
      const float hh = CapsuleHalfSegment(s);
      const glm::vec3 a = ToWorld(pose, {0.0f, -hh, 0.0f});
      const glm::vec3 b = ToWorld(pose, {0.0f, hh, 0.0f});
      // The capsule's extremes are those of its two end spheres, so boxing the end points and
      // growing by the radius is exact for any rotation.
      return {glm::min(a, b) - s.radius, glm::max(a, b) + s.radius};
    }
  }
  return {pose.position, pose.position};
}

float ShapeVolume(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane:
      return s.size.x * s.size.y * s.size.z;
    case ShapeType::Sphere:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule:
      // The straight middle plus two half spheres. When the half segment is 0 the first term
      // vanishes and the sphere's volume remains.
      return kPi * s.radius * s.radius * (2.0f * CapsuleHalfSegment(s)) +
             4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
  }
  return 0.0f;
}

}  // namespace vl
