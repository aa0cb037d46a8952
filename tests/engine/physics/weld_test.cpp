// Welds: kinematic pieces frozen onto a moving holder ride as children of the holder's compound. What a
// piece does while welded (it follows the holder, others land on it, rays and triggers find it, by its own
// collider) and once released (it is a body of its own where it was carried) must be as without the weld.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

bool Touching(const ContactEvents& e, ColliderHandle a, ColliderHandle b, bool trigger) {
  const auto& enter = trigger ? e.triggerEnter : e.collisionEnter;
  const auto& stay = trigger ? e.triggerStay : e.collisionStay;
  for (const auto* list : {&enter, &stay})
    for (const ContactPair& p : *list)
      if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return true;
  return false;
}

// A kinematic holder driving along +x at 1 m/s with a row of welded pieces (0.5 m spheres, 1.5 m apart)
// on top of it.
struct Carrier {
  explicit Carrier(int pieces) {
    holder = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({12, 0.2f, 2}), At({0, 0, 0}));
    for (int i = 0; i < pieces; ++i) {
      Made p = AddBody(w, BodyType::Kinematic, ShapeDesc::Sphere(0.5f), At(Spot(i, 0.0f)));
      EXPECT_TRUE(w.Weld(p.body, holder.body)) << i;
      row.push_back(p);
    }
  }
  static glm::vec3 Spot(int i, float x) { return {x - 4.5f + 1.5f * static_cast<float>(i), 0.6f, 0}; }
  void Drive(int steps) {
    for (int i = 0; i < steps; ++i) {
      ++step;
      w.SetKinematicTarget(holder.body, At({kDt * static_cast<float>(step), 0, 0}));
      w.Step(kDt);
    }
  }
  float x() const { return kDt * static_cast<float>(step); }
  PhysicsWorld w;
  Made holder;
  std::vector<Made> row;
  int step = 0;
};

TEST(Weld, WeldedPiecesRideWithTheHolderAndAreFoundByTheirOwnColliders) {
  Carrier c(24);  // enough for queries to go through the compound's tree
  EXPECT_EQ(c.w.WeldedCount(c.holder.body), 24);
  c.Drive(50);  // 1 m
  for (int i = 0; i < 24; ++i) ExpectVec(c.w.GetPose(c.row[i].body).position, Carrier::Spot(i, c.x()), 1e-4f);

  // A ray down onto each piece, and a small sphere around it, name that piece's collider (not the
  // holder's, not a neighbour's).
  for (int i = 0; i < 24; ++i) {
    ColliderHandle near[4];
    ASSERT_EQ(c.w.OverlapSphere(Carrier::Spot(i, c.x()) + glm::vec3(0, 0.55f, 0), 0.1f, near), 1) << i;
    EXPECT_EQ(near[0], c.row[i].collider) << i;
  }
  for (int i = 0; i < 24; ++i) {
    RayHit hit;
    ASSERT_TRUE(c.w.Raycast(Carrier::Spot(i, c.x()) + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit)) << i;
    EXPECT_EQ(hit.collider, c.row[i].collider) << i;
    EXPECT_NEAR(hit.point.y, 1.1f, 1e-3f) << i;
  }

  // With the carrier standing, a ball dropped onto the fourth piece lands on it: the contact names the
  // piece, and the ball stays up there.
  Made ball = AddBody(c.w, BodyType::Dynamic, ShapeDesc::Sphere(0.3f),
                      At(Carrier::Spot(3, c.x()) + glm::vec3(0, 2, 0)));
  bool landed = false;
  for (int i = 0; i < 40; ++i) {
    c.w.Step(kDt);
    landed = landed || Touching(c.w.events(), ball.collider, c.row[3].collider, false);
  }
  EXPECT_TRUE(landed);
  EXPECT_GT(c.w.GetPose(ball.body).position.y, 1.2f) << "the ball fell through the welded piece";

  // A trigger the carrier drives into sees the pieces in it, each by its collider.
  Made gate = AddStatic(c.w, ShapeDesc::Box({1, 3, 3}), At({Carrier::Spot(4, c.x()).x, 0, 0}), true);
  c.Drive(1);
  int inside = 0;
  for (const Made& p : c.row) inside += Touching(c.w.events(), gate.collider, p.collider, true);
  EXPECT_EQ(inside, 1) << "the gate overlaps the fifth piece alone";
  EXPECT_TRUE(Touching(c.w.events(), gate.collider, c.row[4].collider, true));
}

// A piece placed somewhere else on its holder, out of the holder's bounds so far, is met there at once: by a
// ray straight after the move and by a trigger in the very next step, whether it was placed by a pose or by
// a kinematic target.
TEST(Weld, APieceMovedOutOfItsHoldersBoundsIsMetThereAtOnce) {
  for (const bool byTarget : {false, true}) {
    SCOPED_TRACE(byTarget ? "by a target" : "by a pose");
    Carrier c(3);
    const Made gate = AddStatic(c.w, ShapeDesc::Box({1, 1, 1}), At({0, 5, 0}), true);
    c.w.Step(kDt);
    ASSERT_FALSE(Touching(c.w.events(), gate.collider, c.row[0].collider, true));
    if (byTarget) {
      c.w.SetKinematicTarget(c.row[0].body, At({0, 5, 0}));
    } else {
      c.w.SetPose(c.row[0].body, At({0, 5, 0}));
      RayHit hit;
      ASSERT_TRUE(c.w.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, hit));
      EXPECT_EQ(hit.collider, c.row[0].collider);
      EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    }
    c.w.Step(kDt);
    EXPECT_TRUE(c.w.IsWelded(c.row[0].body));
    EXPECT_TRUE(Touching(c.w.events(), gate.collider, c.row[0].collider, true));
  }
}

TEST(Weld, ReleasedPiecesAreBodiesOfTheirOwnWhereTheyWereCarried) {
  struct Case {
    const char* how;
    void (*release)(PhysicsWorld&, BodyHandle);
    bool falls;  // simulated afterwards
  };
  const Case cases[] = {
      {"made dynamic", [](PhysicsWorld& w, BodyHandle b) { w.SetBodyType(b, BodyType::Dynamic); }, true},
      {"unwelded", [](PhysicsWorld& w, BodyHandle b) { w.Unweld(b); }, false},
      {"disabled and enabled",
       [](PhysicsWorld& w, BodyHandle b) {
         w.SetBodyEnabled(b, false);
         w.SetBodyEnabled(b, true);
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    Carrier c(4);
    c.Drive(25);
    const glm::vec3 carried = c.w.GetPose(c.row[1].body).position;
    k.release(c.w, c.row[1].body);
    EXPECT_FALSE(c.w.IsWelded(c.row[1].body));
    EXPECT_EQ(c.w.WeldedCount(c.holder.body), 3);
    c.Drive(1);
    ExpectVec(c.w.GetPose(c.row[1].body).position, carried, k.falls ? 0.05f : 1e-4f);
    c.Drive(25);
    const glm::vec3 later = c.w.GetPose(c.row[1].body).position;
    if (k.falls) {
      EXPECT_LT(later.x, carried.x + 0.5f) << "a released piece is no longer carried along";
    } else {
      ExpectVec(later, carried, 1e-4f);  // a kinematic body stays where it was left
    }
    // The others still ride, and the released one is still found by its own collider.
    for (int i : {0, 2, 3}) ExpectVec(c.w.GetPose(c.row[i].body).position, Carrier::Spot(i, c.x()), 1e-4f);
    RayHit hit;
    ASSERT_TRUE(c.w.Raycast(later + glm::vec3(0, 3, 0), {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, c.row[1].collider);
  }
}

TEST(Weld, DestroyingAWeldedPieceOrTheHolderEndsTheWeldsCleanly) {
  {
    Carrier c(5);
    c.Drive(10);
    c.w.DestroyBody(c.row[2].body);
    EXPECT_EQ(c.w.WeldedCount(c.holder.body), 4);
    c.Drive(10);
    for (int i : {0, 1, 3, 4}) {
      RayHit hit;
      ASSERT_TRUE(c.w.Raycast(Carrier::Spot(i, c.x()) + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit)) << i;
      EXPECT_EQ(hit.collider, c.row[i].collider) << i << ": the compound's children were mixed up";
    }
    RayHit hit;
    ASSERT_TRUE(c.w.Raycast(Carrier::Spot(2, c.x()) + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, c.holder.collider) << "the destroyed piece is gone from the holder";
  }
  {
    Carrier c(3);
    c.Drive(10);
    const glm::vec3 carried = c.w.GetPose(c.row[0].body).position;
    c.w.DestroyBody(c.holder.body);
    for (const Made& p : c.row) EXPECT_FALSE(c.w.IsWelded(p.body));
    c.w.Step(kDt);
    ExpectVec(c.w.GetPose(c.row[0].body).position, carried, 1e-4f);
  }
}

TEST(Weld, RefusesWhatCannotRideAsPartOfAHolder) {
  PhysicsWorld w;
  Made holder = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({4, 0.2f, 4}), At({0, 0, 0}));
  Made dynamicHolder = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({10, 0, 0}));
  Made dynamicPiece = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 1, 0}));
  Made triggerPiece = AddBody(w, BodyType::Kinematic, ShapeDesc::Sphere(0.5f), At({1, 1, 0}), true);
  Made piece = AddBody(w, BodyType::Kinematic, ShapeDesc::Sphere(0.5f), At({-1, 1, 0}));
  EXPECT_FALSE(w.Weld(dynamicPiece.body, holder.body));
  EXPECT_FALSE(w.Weld(triggerPiece.body, holder.body));
  EXPECT_FALSE(w.Weld(piece.body, dynamicHolder.body));
  EXPECT_FALSE(w.Weld(piece.body, piece.body));
  EXPECT_FALSE(w.Weld(piece.body, BodyHandle{}));
  EXPECT_TRUE(w.Weld(piece.body, holder.body));
  EXPECT_TRUE(w.Weld(piece.body, holder.body)) << "welding again onto the same holder is kept";
  EXPECT_FALSE(w.Weld(holder.body, piece.body)) << "a welded body carries nothing";
  EXPECT_EQ(w.WeldedCount(holder.body), 1);
}

}  // namespace
}  // namespace vl::testing
