// Two fresh worlds given the same calls end in bit-identical states: one test that catches a whole class
// of faults (uninitialised state, address-dependent order, interpolation, hidden global state).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

struct Hash {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(float f) { Add(&f, sizeof f); }
  void Add(uint64_t v) { Add(&v, sizeof v); }
};

// A pile of ~100 mixed bodies dropped on a ground with a kinematic paddle sweeping through it, a few
// bodies destroyed and created on the way. `nudge` moves one body's start by that much.
uint64_t RunPile(float nudge, int steps = 300) {
  PhysicsWorld w;
  AddGround(w);
  AddStatic(w, ShapeDesc::Box({6, 6, 6}), At({0, 0, 0}), true);  // a zone the pile falls into
  const Made paddle = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({0.5f, 1, 6}), At({-6, 0.5f, 0}));
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<BodyHandle> bodies;
  for (int i = 0; i < 100; ++i) {
    const ShapeDesc shapes[] = {ShapeDesc::Box({0.4f, 0.3f, 0.5f}), ShapeDesc::Sphere(0.25f),
                                ShapeDesc::Capsule(0.2f, 0.8f)};
    Pose p = At({next() * 4 - 2, 1 + i * 0.3f, next() * 4 - 2},
                AxisAngle(next() * 360, glm::normalize(glm::vec3(next(), 1, next()))));
    if (i == 50) p.position.x += nudge;
    bodies.push_back(AddBody(w, BodyType::Dynamic, shapes[i % 3], p).body);
  }
  Hash events;
  for (int s = 1; s <= steps; ++s) {
    w.SetKinematicTarget(paddle.body, At({-6 + 0.04f * s, 0.5f, 0}));
    if (s == 100) {
      w.DestroyBody(bodies[10]);
      w.DestroyBody(bodies[20]);
    }
    if (s == 150)
      bodies.push_back(AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 5, 0})).body);
    w.Step(kDt);
    for (const auto* list : {&w.events().triggerEnter, &w.events().triggerExit, &w.events().collisionEnter,
                             &w.events().collisionExit}) {
      for (const ContactPair& p : *list) {
        events.Add(p.idA);
        events.Add(p.idB);
      }
    }
  }
  Hash state;
  for (BodyHandle b : bodies) {
    if (!w.IsValid(b)) continue;
    const Pose p = w.GetPose(b);
    const glm::vec3 v = w.GetLinearVelocity(b);
    for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                    p.rotation.w, v.x, v.y, v.z})
      state.Add(f);
  }
  state.Add(events.h);
  return state.h;
}

TEST(Determinism, TwoFreshWorldsSteppedAlikeEndBitIdentical) {
  const uint64_t first = RunPile(0);
  const uint64_t second = RunPile(0);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, RunPile(1e-4f)) << "the hash must notice a tenth of a millimetre";
}

}  // namespace
}  // namespace vl::testing
