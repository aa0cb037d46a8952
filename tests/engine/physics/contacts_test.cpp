// Contact events of the world: trigger and collision enter / stay / exit, ordering, and what happens to the
// contacts of colliders that are disabled or destroyed while touching.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

// One character per step for the pair of interest: '.' nothing, 'E' enter, 'S' stay, 'X' exit.
char TriggerState(const ContactEvents& e, ColliderHandle a, ColliderHandle b) {
  auto has = [&](const std::vector<ContactPair>& list) {
    int n = 0;
    for (const ContactPair& p : list) n += (p.a == a && p.b == b) || (p.a == b && p.b == a);
    EXPECT_LE(n, 1) << "a pair appears once per list";
    return n > 0;
  };
  const int kinds = has(e.triggerEnter) + has(e.triggerStay) + has(e.triggerExit);
  EXPECT_LE(kinds, 1) << "a pair appears in one list per step";
  return has(e.triggerEnter) ? 'E' : has(e.triggerStay) ? 'S' : has(e.triggerExit) ? 'X' : '.';
}

char CollisionState(const ContactEvents& e, ColliderHandle a, ColliderHandle b) {
  auto has = [&](const std::vector<ContactPair>& list) {
    for (const ContactPair& p : list)
      if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return true;
    return false;
  };
  return has(e.collisionEnter) ? 'E' : has(e.collisionStay) ? 'S' : has(e.collisionExit) ? 'X' : '.';
}

// A static 2 x 2 x 2 trigger at the origin and a kinematic mover that starts at x = -3 and moves 0.3 per
// step along +x: its half width 0.25 makes it overlap for x in [-1.25, 1.25], steps 6 to 14.
struct Crossing {
  explicit Crossing(const ShapeDesc& moverShape = ShapeDesc::Box({0.5f, 0.5f, 0.5f})) {
    trigger = AddStatic(w, ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), true);
    mover = AddBody(w, BodyType::Kinematic, moverShape, At({-3, 0, 0}));
  }
  // Moves and steps `steps` times, recording the pair's state at each step.
  std::string Run(int steps) {
    std::string s;
    for (int i = 0; i < steps; ++i) {
      ++step;
      w.SetKinematicTarget(mover.body, At({-3 + 0.3f * step, 0, 0}));
      w.Step(kDt);
      s += TriggerState(w.events(), trigger.collider, mover.collider);
    }
    return s;
  }
  PhysicsWorld w;
  Made trigger, mover;
  int step = 0;
};

TEST(TriggerCrossing, EntersStaysAndExitsForEveryShape) {
  const ShapeDesc shapes[] = {ShapeDesc::Box({0.5f, 0.5f, 0.5f}), ShapeDesc::Sphere(0.25f),
                              ShapeDesc::Capsule(0.25f, 1.0f)};
  for (const ShapeDesc& shape : shapes) {
    Crossing c(shape);
    EXPECT_EQ(c.Run(18), ".....ESSSSSSSSX...") << static_cast<int>(shape.type);
    EXPECT_TRUE(c.w.events().collisionEnter.empty()) << "a trigger makes no collision";
  }
}

TEST(TriggerCrossing, DisablingInsideEndsTheContactAtOnceAndEnablingEntersAgain) {
  Crossing c;
  auto& w = c.w;
  auto& trigger = c.trigger;
  auto& mover = c.mover;
  EXPECT_EQ(c.Run(8), ".....ESS");
  EndedContacts ended;
  w.SetColliderEnabled(mover.collider, false, &ended);
  ASSERT_EQ(ended.triggers.size(), 1u);
  EXPECT_EQ(ended.triggers[0].a, trigger.collider) << "created first, so it is a";
  EXPECT_EQ(ended.triggers[0].b, mover.collider);
  EXPECT_TRUE(ended.collisions.empty());
  EXPECT_EQ(c.Run(2), "..") << "no exit is reported twice, nothing while disabled";
  w.SetColliderEnabled(mover.collider, true);
  EXPECT_EQ(c.Run(8), "ESSSX...") << "enters again from inside";
}

TEST(TriggerCrossing, EndedContactsNobodyTookAreTheNextStepsExits) {
  Crossing c;
  auto& w = c.w;
  auto& mover = c.mover;
  EXPECT_EQ(c.Run(8), ".....ESS");
  w.SetBodyEnabled(mover.body, false);
  EXPECT_EQ(c.Run(3), "X..");
  w.SetBodyEnabled(mover.body, true);
  EXPECT_EQ(c.Run(5), "ESSX.");
}

TEST(TriggerCrossing, DestroyingEitherSideInsideLeavesNoStaleContact) {
  Crossing c;
  auto& w = c.w;
  auto& trigger = c.trigger;
  auto& mover = c.mover;
  EXPECT_EQ(c.Run(8), ".....ESS");
  EndedContacts ended;
  w.DestroyBody(mover.body, &ended);
  ASSERT_EQ(ended.triggers.size(), 1u);
  EXPECT_EQ(ended.triggers[0].b, mover.collider);
  // A new mover in the same slot, inside the trigger from the start.
  mover = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At({0, 0, 0}));
  EXPECT_EQ(c.Run(1), "E") << "the new body enters; nothing is left of the old one";
  for (const ContactPair& p : w.events().triggerStay) ADD_FAILURE() << "stale stay " << p.idA << "-" << p.idB;
  EXPECT_TRUE(w.events().triggerExit.empty());

  ended.Clear();
  w.DestroyCollider(trigger.collider, &ended);
  ASSERT_EQ(ended.triggers.size(), 1u);
  w.SetKinematicTarget(mover.body, At({0.1f, 0, 0}));
  w.Step(kDt);
  EXPECT_TRUE(w.events().triggerEnter.empty() && w.events().triggerStay.empty() &&
              w.events().triggerExit.empty());
}

TEST(Contacts, StaticPairsMakeNoEventsAndABodysOwnTriggerIgnoresIt) {
  PhysicsWorld w;
  AddGround(w);
  const Made staticTrigger = AddStatic(w, ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), true);
  // A kinematic vehicle with a solid box and a trigger in front, like a shovel volume.
  BodyDef vd;
  vd.type = BodyType::Kinematic;
  vd.pose = At({10, 0.45f, 0});  // 5 cm into the ground
  const BodyHandle vehicle = w.CreateBody(vd);
  ColliderDef hull, shovel;
  hull.shape = ShapeDesc::Box({1, 1, 1});
  shovel.shape = ShapeDesc::Box({1, 1, 1});
  shovel.local = At({0.9f, 0, 0});  // overlaps the hull
  shovel.isTrigger = true;
  const ColliderHandle hullC = w.CreateCollider(vehicle, hull);
  const ColliderHandle shovelC = w.CreateCollider(vehicle, shovel);
  const Made rock = AddStatic(w, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At({11.5f, 0.5f, 0}));
  w.Step(kDt);
  const ContactEvents& e = w.events();
  EXPECT_EQ(TriggerState(e, shovelC, rock.collider), 'E');
  EXPECT_EQ(TriggerState(e, shovelC, hullC), '.') << "colliders of one body never pair";
  EXPECT_EQ(e.triggerEnter.size(), 2u)
      << "the shovel also overlaps the ground; the static trigger sees nobody";
  EXPECT_EQ(TriggerState(e, staticTrigger.collider, rock.collider), '.');
  EXPECT_TRUE(e.collisionEnter.empty()) << "kinematic against static makes no collision";
}

TEST(Contacts, ADynamicBodyLandingEntersOnceThenStaysWithPointsAndImpactVelocity) {
  PhysicsWorld w;
  const Made ground = AddGround(w);
  const Made box = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({0, 1.6f, 0}));
  std::string states;
  glm::vec3 impact{0};
  for (int i = 0; i < 40; ++i) {
    w.Step(kDt);
    const ContactEvents& e = w.events();
    states += CollisionState(e, ground.collider, box.collider);
    for (const ContactPair& p : e.collisionEnter) {
      EXPECT_EQ(p.a, ground.collider);
      EXPECT_EQ(p.b, box.collider);
      ASSERT_GE(p.pointCount, 1u);
      for (uint32_t k = 0; k < p.pointCount; ++k) {
        const ContactPoint& cp = e.points[p.firstPoint + k];
        ExpectVec(cp.normal, {0, -1, 0}, 1e-4f, "from b (the box) towards a (the ground)");
        EXPECT_NEAR(cp.point.y, 0, 0.1f) << "it lands at up to 0.09 m per step";
        EXPECT_LE(cp.separation, 0.01f);
      }
      impact = p.relativeVelocity;
    }
  }
  const size_t enter = states.find('E');
  ASSERT_NE(enter, std::string::npos) << states;
  EXPECT_EQ(states.substr(0, enter), std::string(enter, '.'));
  EXPECT_EQ(states.substr(enter + 1), std::string(states.size() - enter - 1, 'S')) << states;
  // relativeVelocity = velocity of a (ground, 0) minus velocity of b (falling): upwards, about sqrt(2 g h).
  EXPECT_GT(impact.y, 3.0f);
  EXPECT_NEAR(impact.y, std::sqrt(2 * 9.81f * 1.1f), 0.5f);
}

TEST(Contacts, ListsAreSortedByStableIdsWhateverTheCreationPattern) {
  PhysicsWorld w;
  const Made ground = AddGround(w);
  std::vector<Made> boxes;
  // Destroy and recreate so that slot order differs from id order.
  for (int i = 0; i < 6; ++i)
    boxes.push_back(
        AddBody(w, BodyType::Dynamic, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At({i * 1.0f, 0.5f, 0})));
  w.DestroyBody(boxes[1].body);
  w.DestroyBody(boxes[3].body);
  boxes.push_back(AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.3f), At({1, 0.5f, 0})));
  boxes.push_back(AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.3f), At({3, 0.5f, 0})));
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  w.Step(kDt);
  const auto& stay = w.events().collisionStay;
  ASSERT_EQ(stay.size(), 6u);
  for (size_t i = 1; i < stay.size(); ++i) EXPECT_LT(stay[i - 1].idB, stay[i].idB);
  for (const ContactPair& p : stay) {
    EXPECT_EQ(p.a, ground.collider);
    EXPECT_LT(p.idA, p.idB);
    EXPECT_EQ(w.GetColliderId(p.b), p.idB);
  }
}

TEST(Contacts, SleepingBodiesKeepTheirContactsAndRebuildsDoNotInterruptThem) {
  PhysicsWorld w;
  const Made ground = AddGround(w);
  const Made zone = AddStatic(w, ShapeDesc::Box({4, 4, 4}), At({0, 0, 0}), true);
  const Made box = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({0, 0.5f, 0}));
  // The platform keeps waking what touches it while it is awake: 2 s for it, then 2 s for the box.
  for (int i = 0; i < 250; ++i) w.Step(kDt);
  ASSERT_TRUE(w.IsSleeping(box.body));
  EXPECT_EQ(TriggerState(w.events(), zone.collider, box.collider), 'S');
  EXPECT_EQ(CollisionState(w.events(), ground.collider, box.collider), 'S');

  // Rebuilds remove and re-add Bullet objects; the contacts must read as one continuous stay.
  w.SetColliderShape(box.collider, ShapeDesc::Box({1, 1.02f, 1}));
  w.Step(kDt);
  EXPECT_EQ(TriggerState(w.events(), zone.collider, box.collider), 'S');
  EXPECT_EQ(CollisionState(w.events(), ground.collider, box.collider), 'S');
  w.SetColliderShape(ground.collider, ShapeDesc::Box({41, 1, 41}));
  w.SetColliderShape(zone.collider, ShapeDesc::Box({5, 5, 5}));
  w.Step(kDt);
  EXPECT_EQ(TriggerState(w.events(), zone.collider, box.collider), 'S');
  EXPECT_EQ(CollisionState(w.events(), ground.collider, box.collider), 'S');
}

TEST(Contacts, TurningASolidIntoATriggerSwitchesItsEventKind) {
  PhysicsWorld w;
  const Made ground = AddGround(w);
  const Made box = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({0, 0.5f, 0}));
  for (int i = 0; i < 5; ++i) w.Step(kDt);
  ASSERT_EQ(CollisionState(w.events(), ground.collider, box.collider), 'S');
  w.SetColliderTrigger(box.collider, true);
  w.SetUseGravity(box.body, false);
  w.SetLinearVelocity(box.body, {0, 0, 0});
  w.Step(kDt);
  EXPECT_EQ(CollisionState(w.events(), ground.collider, box.collider), 'X');
  EXPECT_EQ(TriggerState(w.events(), ground.collider, box.collider), 'E');
}

// A frozen sand piece: a kinematic trigger ball lying on the ground. Left alone it falls asleep (and stops
// costing the step) without losing its ground contact; a moving kinematic sweeper still finds it, and moving
// the piece wakes it.
TEST(SleepingKinematics, KeepTheirContactsAndWakeWhenMovedOrReached) {
  PhysicsWorld w;
  const Made ground = AddGround(w);
  const Made piece = AddBody(w, BodyType::Kinematic, ShapeDesc::Sphere(0.2f), At({0, 0.19f, 0}), true);
  const Made sweeper =
      AddBody(w, BodyType::Kinematic, ShapeDesc::Box({0.5f, 0.5f, 2}), At({-4, 0.25f, 0}), true);
  std::string groundStates;
  for (int i = 0; i < 150; ++i) {  // 3 s: longer than the 2 s of stillness before sleep
    w.Step(kDt);
    groundStates += TriggerState(w.events(), ground.collider, piece.collider);
  }
  EXPECT_TRUE(w.IsSleeping(piece.body));
  EXPECT_TRUE(w.IsSleeping(sweeper.body));
  EXPECT_EQ(groundStates, "E" + std::string(149, 'S')) << "asleep, the piece still lies on the ground";

  std::string sweep;
  for (int i = 1; i <= 16; ++i) {
    w.SetKinematicTarget(sweeper.body, At({-4 + 0.5f * static_cast<float>(i), 0.25f, 0}));
    w.Step(kDt);
    sweep += TriggerState(w.events(), sweeper.collider, piece.collider);
  }
  EXPECT_FALSE(w.IsSleeping(sweeper.body)) << "a target wakes a kinematic body";
  EXPECT_NE(sweep.find('E'), std::string::npos) << "the moving sweeper reaches the sleeping piece: " << sweep;
  EXPECT_NE(sweep.find('X'), std::string::npos) << "and leaves it again: " << sweep;

  w.SetPose(piece.body, At({0, 5, 0}));
  EXPECT_FALSE(w.IsSleeping(piece.body)) << "a pose change wakes it";
  w.Step(kDt);
  EXPECT_EQ(TriggerState(w.events(), ground.collider, piece.collider), 'X') << "lifted off the ground";
}

// How soon a still kinematic body sleeps: after the world's delay (default 0.1 s), not Bullet's 2 s, so a
// spill of frozen pieces stops costing the step almost at once. Moved every step, it never sleeps; once it
// stops, the delay counts from its last move. Its trigger contact with the ground stands throughout.
TEST(SleepingKinematics, StillBodiesSleepAfterTheDelayAndMovedOnesStayAwake) {
  struct Case {
    float delay;      // seconds; < 0: the default
    int movedSteps;   // steps with a target before it is left alone
    int awakeSteps;   // still steps after which it must still be awake
    int asleepSteps;  // still steps after which it must be asleep
  };
  const Case cases[] = {
      {-1.0f, 0, 4, 7},    // default 0.1 s: 5 steps of 0.02 s
      {-1.0f, 20, 3, 7},   // the delay counts from the last move
      {0.0f, 0, 0, 1},     // asleep after its first step
      {1.0f, 0, 49, 52},   // a longer delay waits its whole length
      {5.0f, 0, 90, 110},  // longer than Bullet's 2 s: Bullet's own stillness puts it to sleep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "delay " << c.delay << ", moved for " << c.movedSteps << " steps");
    PhysicsWorld w;
    if (c.delay >= 0.0f) w.SetKinematicSleepDelay(c.delay);
    const Made ground = AddGround(w);
    const Made piece = AddBody(w, BodyType::Kinematic, ShapeDesc::Sphere(0.2f), At({0, 0.19f, 0}), true);
    for (int i = 1; i <= c.movedSteps; ++i) {
      w.SetKinematicTarget(piece.body, At({0.01f * static_cast<float>(i), 0.19f, 0}));
      w.Step(kDt);
      ASSERT_FALSE(w.IsSleeping(piece.body)) << "moved at step " << i;
    }
    std::string states;
    int still = 0;
    for (; still < c.asleepSteps; ++still) {
      if (still == c.awakeSteps) {
        EXPECT_FALSE(w.IsSleeping(piece.body)) << "after " << still << " still steps";
      }
      w.Step(kDt);
      states += TriggerState(w.events(), ground.collider, piece.collider);
    }
    EXPECT_TRUE(w.IsSleeping(piece.body)) << "after " << still << " still steps";
    EXPECT_EQ(states.find_first_not_of("ES"), std::string::npos)
        << "the piece stays on the ground: " << states;
    EXPECT_EQ(states.find('E', 1), std::string::npos) << states;
  }
}

TEST(SleepingKinematics, ADelayThatIsNotANumberOfSecondsIsIgnored) {
  PhysicsWorld w;
  w.SetKinematicSleepDelay(0.5f);
  for (float bad : {-0.1f, std::nanf(""), INFINITY}) {
    LogCapture log;
    w.SetKinematicSleepDelay(bad);
    EXPECT_FLOAT_EQ(w.kinematicSleepDelay(), 0.5f);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring("kinematic sleep delay"));
  }
}

// A dynamic box resting on a still kinematic platform falls asleep after it; moving the platform wakes it.
TEST(SleepingKinematics, AMovingPlatformWakesWhatRestsOnIt) {
  PhysicsWorld w;
  const Made platform = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({4, 0.2f, 4}), At({0, 0, 0}));
  const Made box = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At({0, 0.36f, 0}));
  // The platform keeps waking what touches it while it is awake: 2 s for it, then 2 s for the box.
  for (int i = 0; i < 250; ++i) w.Step(kDt);
  ASSERT_TRUE(w.IsSleeping(box.body));
  ASSERT_TRUE(w.IsSleeping(platform.body));
  for (int i = 1; i <= 30; ++i) {
    w.SetKinematicTarget(platform.body, At({0, 0.02f * static_cast<float>(i), 0}));
    w.Step(kDt);
  }
  EXPECT_FALSE(w.IsSleeping(box.body));
  EXPECT_NEAR(w.GetPose(box.body).position.y, 0.35f + 0.6f, 0.03f) << "the box was lifted with the platform";
}

}  // namespace
}  // namespace vl::testing
