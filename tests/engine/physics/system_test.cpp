// The physics system in a scene: components, transform sync, event delivery to both objects, and the rules
// for colliders that are disabled, deactivated or destroyed while touching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/queries.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

using Journal = std::vector<std::string>;

// Writes every contact it hears as "<label>.<Event>(<other object>)"; stays are only counted.
class ContactLog : public Component {
 public:
  // A log made this way has no journal and writes nothing, but it still counts stays. The late
  // listeners in the stay test are made like this.
  ContactLog() = default;
  ContactLog(Journal* j, std::string label) : journal_(j), label_(std::move(label)) {}
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override {
    ++triggerStays;
    if (logStays) Note("TriggerStay", other);
  }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  // The journal line names the other side, since c.collider is the collider of the object that was
  // met, not of the one that hears the event.
  void OnCollisionEnter(const Collision& c) override {
    Note("CollisionEnter", *c.collider);
    last = c;
    // The points are copied into a vector the log owns, so checks made long after the event do not
    // depend on what last.contacts refers to by then.
    lastContacts.assign(c.contacts.begin(), c.contacts.end());
  }
  void OnCollisionStay(const Collision&) override { ++collisionStays; }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

  // Counts start after the enter: the step that delivers an enter adds no stay, so a contact
  // lasting n steps gives n - 1 stays.
  int triggerStays = 0, collisionStays = 0;
  bool logStays = false;
  Collision last;
  std::vector<ContactPoint> lastContacts;
  std::function<void(Collider&)> onTriggerEnter;  // extra behaviour for one test

 private:
  // The line is written before the extra behaviour runs. When that behaviour ends the contact, the
  // exits it causes therefore stand after this enter in the journal.
  void Note(const char* what, Collider& other) {
    if (journal_) journal_->push_back(label_ + "." + what + "(" + other.gameObject().name() + ")");
    if (onTriggerEnter && std::string(what) == "TriggerEnter") onTriggerEnter(other);
  }
  // Not owned: whoever passes the journal must keep it alive for as long as the log can hear
  // events.
  Journal* journal_ = nullptr;
  std::string label_;
};

// Counts what is inside a trigger the way game code does: +1 on enter, -1 on exit.
class InsideCounter : public Component {
 public:
  // The count shows whether events are balanced: a lost exit leaves it above 0 once everything is
  // out, and a doubled exit takes it below 0.
  void OnTriggerEnter(Collider&) override { ++inside; }
  void OnTriggerExit(Collider&) override { --inside; }
  int inside = 0;
};

// Both logs write into the one journal, so the order of its lines is also the order in which the
// two objects were told.
struct PhysicsScene : EngineFixture {
  // This body runs before j and the other members are destroyed, while the base fixture goes after
  // them. Unloading here means a log that hears something during the unload still has a journal to
  // write to.
  ~PhysicsScene() override { engine.scenes().UnloadAll(); }

  // A trigger box of 2 m around the origin, with its faces at -1 and 1 on each axis. It gets no
  // Rigidbody, so its body is static. zoneLog points at the log of the zone made last.
  GameObject& Zone() {
    GameObject& go = scene().CreateGameObject("Zone");
    go.AddComponent<BoxCollider>().SetIsTrigger(true);
    go.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    zoneLog = &go.AddComponent<ContactLog>(&j, "zone");
    return go;
  }
  // A kinematic 0.5 m box at x = -3 that the test moves by its transform.
  GameObject& Mover() {
    // The kinematic Rigidbody keeps gravity from moving the box, so its place comes from the
    // transform alone. A second call points moverLog at the new object's log.
    GameObject& go = scene().CreateGameObject("Mover");
    go.transform().SetPosition({-3, 0, 0});
    go.AddComponent<Rigidbody>().SetIsKinematic(true);
    go.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    moverLog = &go.AddComponent<ContactLog>(&j, "mover");
    return go;
  }
  // Frame n moves the mover to x = -3 + 0.3 n: inside the zone for frames 6 to 14.
  void MoveFrames(GameObject& mover, int frames) {
    // The half sizes add up to 1 + 0.25, so the boxes overlap while x is between -1.25 and 1.25.
    // Frame 5 is at -1.5 and still outside, frame 6 at -1.2, frame 14 at 1.2, and frame 15 at 1.5
    // is outside again.
    for (int i = 0; i < frames; ++i) {
      // The counter lives in the fixture, so a later call continues the path where the last one
      // stopped. Calls with 5, 1, 8 and 1 frames end at frame 15.
      ++frame;
      mover.transform().SetPosition({-3 + 0.3f * frame, 0, 0});
      Step();
    }
  }

  Journal j;
  ContactLog* zoneLog = nullptr;
  ContactLog* moverLog = nullptr;
  int frame = 0;
};

TEST_F(PhysicsScene, AKinematicBoxMovedThroughATriggerEntersAndExitsOnBothObjects) {
  Zone();
  GameObject& mover = Mover();
  MoveFrames(mover, 5);
  EXPECT_TRUE(j.empty());
  MoveFrames(mover, 1);
  EXPECT_EQ(j, (Journal{"zone.TriggerEnter(Mover)", "mover.TriggerEnter(Zone)"}));
  // Frames 7 to 14: eight steps inside after the one that entered, so eight stays on each side and
  // nothing new in the journal.
  MoveFrames(mover, 8);
  EXPECT_EQ(zoneLog->triggerStays, 8);
  EXPECT_EQ(moverLog->triggerStays, 8);
  MoveFrames(mover, 1);
  EXPECT_EQ(j, (Journal{"zone.TriggerEnter(Mover)", "mover.TriggerEnter(Zone)", "zone.TriggerExit(Mover)",
                        "mover.TriggerExit(Zone)"}));
  EXPECT_NEAR(mover.transform().position().x, -3 + 0.3f * 15, 1e-5f)
      << "the transform is not moved by physics";
}

// While nothing in the scene listens to stays they are not delivered at all; a listener added during a
// contact hears the stays from its first step on.
TEST_F(PhysicsScene, AStayListenerAddedDuringAContactHearsItsStays) {
  // Built by hand because Zone() and Mover() add a ContactLog, which overrides the stay handlers.
  // The scene would then have a stay listener from the start.
  GameObject& zone = scene().CreateGameObject("Zone");
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  zone.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
  auto& counter = zone.AddComponent<InsideCounter>();
  GameObject& mover = scene().CreateGameObject("Mover");
  mover.transform().SetPosition({-3, 0, 0});
  mover.AddComponent<Rigidbody>().SetIsKinematic(true);
  mover.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  // The precondition of the test: InsideCounter overrides only enter and exit, so no stay hook may
  // have been seen yet.
  ASSERT_EQ(scene().hooksSeen() & (kHookTriggerStay | kHookCollisionStay), 0u);
  MoveFrames(mover, 8);  // inside from frame 6
  EXPECT_EQ(counter.inside, 1);

  auto& zoneLate = zone.AddComponent<ContactLog>();
  auto& moverLate = mover.AddComponent<ContactLog>();
  MoveFrames(mover, 3);
  // Frames 9, 10 and 11. The logs missed the enter at frame 6, yet they hear each step from the
  // first one after they were added.
  EXPECT_EQ(zoneLate.triggerStays, 3);
  EXPECT_EQ(moverLate.triggerStays, 3);
  MoveFrames(mover, 4);  // out after frame 14
  EXPECT_EQ(counter.inside, 0);
  // Frames 9 to 14 give six stays; frame 15 is at x = 1.5 and brings the exit, which adds none.
  EXPECT_EQ(zoneLate.triggerStays, 6);
}

// A piece welded under a holder's object rides with it without being pushed again; moved on the holder by
// its own transform, or made a body of its own, it is where its transform says.
TEST_F(PhysicsScene, AWeldedPieceFollowsItsHolderAndItsOwnLocalMoves) {
  GameObject& holderObject = scene().CreateGameObject("Holder");
  auto& holder = holderObject.AddComponent<Rigidbody>();
  holder.SetIsKinematic(true);
  GameObject& pieceObject = scene().CreateGameObject("Piece", &holderObject.transform());
  pieceObject.transform().SetLocalPosition({1, 0, 0});
  auto& piece = pieceObject.AddComponent<Rigidbody>();
  piece.SetIsKinematic(true);
  pieceObject.AddComponent<SphereCollider>().radius = 0.5f;
  Step();
  ASSERT_TRUE(piece.WeldTo(holder));

  // The body and the transform are checked against the same place, so a weld that moves only one
  // of the two fails.
  auto expectAt = [&](glm::vec3 where, const char* what) {
    ExpectVec(piece.position(), where, 1e-4f, what);
    ExpectVec(pieceObject.transform().position(), where, 1e-4f, what);
  };
  for (int i = 1; i <= 5; ++i) {
    holderObject.transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Step();
  }
  // The holder has come to x = 0.5 and the piece sits 1 m ahead of it, which gives 1.5.
  expectAt({1.5f, 0, 0}, "carried along");
  // The weld must take up the new offset without ending: with the holder still at 0.5, the piece
  // belongs at (0.5, 2, 0).
  pieceObject.transform().SetLocalPosition({0, 2, 0});
  Step();
  expectAt({0.5f, 2, 0}, "moved on the holder");
  EXPECT_TRUE(piece.IsWelded());
  holderObject.transform().SetPosition({3, 0, 0});
  Step();
  expectAt({3, 2, 0}, "carried from its new place");

  // Unwelding ends only the physics tie. The piece's transform is still a child of the holder's,
  // so moving the holder to x = 4 moves that transform, and the piece's own body has to follow it.
  piece.Unweld();
  holderObject.transform().SetPosition({4, 0, 0});
  Step();
  expectAt({4, 2, 0}, "a body of its own follows its transform");
}

TEST_F(PhysicsScene, DeactivatingAnObjectInsideSendsTheExitAtOnceToTheOtherSideOnly) {
  GameObject& zone = Zone();
  auto& counter = zone.AddComponent<InsideCounter>();
  GameObject& mover = Mover();
  // Frame 8 puts the mover at x = -0.6, well inside, so the exit that follows can only come from
  // the deactivation.
  MoveFrames(mover, 8);
  ASSERT_EQ(counter.inside, 1);
  j.clear();
  mover.SetActive(false);
  EXPECT_EQ(j, (Journal{"zone.TriggerExit(Mover)"})) << "at once; the inactive mover hears nothing";
  EXPECT_EQ(counter.inside, 0);
  MoveFrames(mover, 2);
  EXPECT_EQ(j.size(), 1u);
  mover.SetActive(true);
  // Frame 11 is at x = 0.3, still inside the zone, so coming back counts as a fresh enter. The
  // zone is told first and the mover last, which is why the mover's line is at the back.
  MoveFrames(mover, 1);
  EXPECT_EQ(counter.inside, 1) << "entered again";
  EXPECT_EQ(j.back(), "mover.TriggerEnter(Zone)");
}

TEST_F(PhysicsScene, DisablingAColliderInsideSendsTheExitToBothObjects) {
  Zone();
  GameObject& mover = Mover();
  MoveFrames(mover, 8);
  j.clear();
  mover.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(j, (Journal{"zone.TriggerExit(Mover)", "mover.TriggerExit(Zone)"}))
      << "the mover's other components are still enabled on an active object";
  MoveFrames(mover, 2);
  EXPECT_EQ(j.size(), 2u);
  // Frames 7 and 8 only; frames 9 and 10 pass through the zone with the collider off.
  EXPECT_EQ(zoneLog->triggerStays, 2) << "stays stopped with the exit";
}

TEST_F(PhysicsScene, DestroyingAnObjectInsideLeavesNoStaleContactAndTellsOnlyTheSurvivor) {
  GameObject& zone = Zone();
  auto& counter = zone.AddComponent<InsideCounter>();
  GameObject& mover = Mover();
  MoveFrames(mover, 8);
  j.clear();
  scene().Destroy(mover);
  EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
  Step();  // the mover goes at the end of this frame
  EXPECT_EQ(j, (Journal{"zone.TriggerExit(Mover)"}));
  EXPECT_EQ(counter.inside, 0);
  // The mover was at x = -0.6 when it went, so a contact kept by mistake would go on adding stays
  // in the next three steps.
  const int stays = zoneLog->triggerStays;
  Step(3);
  EXPECT_EQ(zoneLog->triggerStays, stays) << "no stale stay";
  EXPECT_EQ(j.size(), 1u);
  EXPECT_EQ(PhysicsSystem::Of(scene()).world().bodyCount(), 1) << "only the zone's static body is left";

  // The other way round: the trigger destroyed while something is inside it.
  GameObject& second = Mover();
  // Placed straight into the zone, so the next step enters. The journal is then cleared to leave
  // only what the zone's destruction causes.
  second.transform().SetPosition({0, 0, 0});
  Step();
  j.clear();
  scene().Destroy(zone);
  Step();
  // The zone's log went with the zone, so zoneLog must not be read from here on. moverLog already
  // belongs to the second mover.
  EXPECT_EQ(j, (Journal{"mover.TriggerExit(Zone)"}));
}

TEST_F(PhysicsScene, ANewlyDestroyedComponentHearsNothingMore) {
  Zone();
  GameObject& mover = Mover();
  MoveFrames(mover, 8);
  // With stays written to the journal, the next frame shows that the contact is still alive and
  // that just the destroyed log is silent. Without them an empty journal would prove nothing.
  moverLog->logStays = true;
  zoneLog->logStays = true;
  j.clear();
  scene().Destroy(*moverLog);  // freed at the end of the next frame; until then it must hear nothing
  MoveFrames(mover, 1);
  EXPECT_EQ(j, (Journal{"zone.TriggerStay(Mover)"}));
  EXPECT_EQ(mover.GetComponent<ContactLog>(), nullptr);
  // Off again, or the zone's stays of frames 10 to 14 would fill the journal ahead of the exit.
  zoneLog->logStays = false;
  j.clear();
  // Frames 10 to 19, so the mover leaves at frame 15 and the rest of the run is outside.
  MoveFrames(mover, 10);
  EXPECT_EQ(j, (Journal{"zone.TriggerExit(Mover)"}))
      << "the mover's log is gone; the zone still hears the exit";
}

TEST_F(PhysicsScene, AHandlerTakingTheOtherOutOfTheWorldGetsOneBalancedSequence) {
  Zone();
  GameObject& mover = Mover();
  // The zone swallows whatever enters: it disables the entering collider from its enter handler.
  zoneLog->onTriggerEnter = [](Collider& other) { other.SetEnabled(false); };
  // The sixth frame is the first one inside, so the handler runs within that step's event
  // delivery.
  MoveFrames(mover, 6);
  EXPECT_EQ(j, (Journal{"zone.TriggerEnter(Mover)", "mover.TriggerEnter(Zone)", "zone.TriggerExit(Mover)",
                        "mover.TriggerExit(Zone)"}))
      << "the enter reaches both sides before the exit";
  EXPECT_EQ(zoneLog->triggerStays, 0);
  zoneLog->onTriggerEnter = [](Collider& other) {
    other.SetEnabled(false);
    other.SetEnabled(true);  // back at once: a new contact, not this step's
  };
  // Done outside a handler, so the enter comes with the next step, and this time the handler
  // switches the collider off and on again.
  mover.GetComponent<BoxCollider>()->SetEnabled(true);
  j.clear();
  MoveFrames(mover, 1);
  // Two enters and two exits. The collider is enabled and inside when the handler returns, but its
  // new contact must wait for the next step.
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(zoneLog->triggerStays, 0) << "no event of the ended pair in the same step";
  j.clear();
  // Without the handler, the contact that began with the re-enabling shows up as a plain pair of
  // enters in frame 8.
  zoneLog->onTriggerEnter = nullptr;
  MoveFrames(mover, 1);
  EXPECT_EQ(j, (Journal{"zone.TriggerEnter(Mover)", "mover.TriggerEnter(Zone)"}));
}

TEST_F(PhysicsScene, ADynamicBodyFallsLandsAndBothSidesHearTheCollision) {
  GameObject& ground = scene().CreateGameObject("Ground");
  ground.AddComponent<PlaneCollider>();
  auto& groundLog = ground.AddComponent<ContactLog>(&j, "ground");
  GameObject& ball = scene().CreateGameObject("Ball");
  ball.transform().SetPosition({0, 2, 0});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>();
  auto& ballLog = ball.AddComponent<ContactLog>(&j, "ball");
  Step(10);
  EXPECT_LT(ball.transform().position().y, 2.0f) << "the transform follows the body";
  Step(90);
  // One enter for each side over the whole run: a ball that bounced or jittered off the plane
  // would add exits and further enters.
  EXPECT_EQ(j, (Journal{"ground.CollisionEnter(Ball)", "ball.CollisionEnter(Ground)"}));
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  // A loose bound, because the step in which the ball lands is not fixed by the test; the steps
  // after it are stays.
  EXPECT_GT(ballLog.collisionStays, 10);

  // Each side gets the collision from its own point of view: collider and rigidbody belong to the
  // other object, thisCollider to the listener.
  EXPECT_EQ(ballLog.last.collider, ground.GetComponent<PlaneCollider>());
  EXPECT_EQ(ballLog.last.thisCollider, ball.GetComponent<SphereCollider>());
  EXPECT_EQ(ballLog.last.rigidbody, nullptr) << "the ground is static";
  EXPECT_EQ(groundLog.last.rigidbody, ball.GetComponent<Rigidbody>());
  ASSERT_FALSE(ballLog.lastContacts.empty());
  // The normal points towards the listener, so the two sides see the same contact with opposite
  // signs.
  ExpectVec(ballLog.lastContacts[0].normal, {0, 1, 0}, 1e-4f, "from the ground towards the ball");
  ExpectVec(groundLog.lastContacts[0].normal, {0, -1, 0}, 1e-4f, "from the ball towards the ground");
  // The value is the listener's velocity minus the other's. The ball comes down on a resting plane
  // and sees a negative y, and the ground sees the same speed with a positive y.
  EXPECT_LT(ballLog.last.relativeVelocity.y, -3.0f) << "the ball hits downwards";
  EXPECT_GT(groundLog.last.relativeVelocity.y, 3.0f);
}

TEST_F(PhysicsScene, EventsReachTheRigidbodysObjectAndOnlyEnabledComponents) {
  Zone();
  GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.transform().SetPosition({-3, 0, 0});
  vehicle.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& vehicleLog = vehicle.AddComponent<ContactLog>(&j, "vehicle");
  auto& mutedLog = vehicle.AddComponent<ContactLog>(&j, "muted");
  // Disabled before the first step; the object stays active, so its other log must still hear the
  // events.
  mutedLog.SetEnabled(false);
  GameObject& shovel = scene().CreateGameObject("Shovel", &vehicle.transform());
  shovel.transform().SetLocalPosition({1, 0, 0});
  shovel.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  shovel.AddComponent<ContactLog>(&j, "shovel");
  // The shovel has no Rigidbody of its own, so its collider belongs to the nearest one above it.
  // That is what brings its events to the vehicle as well.
  ASSERT_EQ(shovel.GetComponent<BoxCollider>()->attachedRigidbody(), vehicle.GetComponent<Rigidbody>());
  for (int i = 1; i <= 6; ++i) {
    vehicle.transform().SetPosition({-3 + 0.3f * i, 0, 0});  // the shovel, 1 m ahead, enters first
    Step();
  }
  // The trigger's side comes first, then the object that holds the collider, then the one that
  // holds the Rigidbody. The zone hears a single enter, which names the collider's object and not
  // the vehicle.
  EXPECT_EQ(
      j, (Journal{"zone.TriggerEnter(Shovel)", "shovel.TriggerEnter(Zone)", "vehicle.TriggerEnter(Zone)"}));
  // Frames 4, 5 and 6. At frame 2 the shovel was at x = -1.4, still beyond the -1.25 at which the
  // boxes meet.
  EXPECT_EQ(vehicleLog.triggerStays, 3) << "entered at frame 3, when the shovel reached x = -1.1";
}

TEST_F(PhysicsScene, TransformChangesReachTheWorldAndScaleSizesTheShape) {
  GameObject& wall = scene().CreateGameObject("Wall");
  auto& box = wall.AddComponent<BoxCollider>();
  // The centre is scaled with the object: 0.5 times 2 puts the middle of the box at y = 1, the
  // height of the rays below. The box then reaches from 0 to 2 in y and from 4 to 6 in x.
  box.SetCenter({0, 0.5f, 0});
  wall.transform().SetPosition({5, 0, 0});
  wall.transform().SetLocalScale({2, 2, 2});
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f) << "size 1 scaled by 2: the face is at x = 4";
  EXPECT_EQ(&hit.transform(), &wall.transform());

  wall.transform().SetPosition({8, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f) << "queries see the last step until synced";
  // Brings the moved transform into the world without a step; the near face is now at 8 - 1 = 7.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);

  const Bounds b = box.bounds();
  ExpectVec(b.min, {7, 0, -1}, 1e-5f);
  ExpectVec(b.max, {9, 2, 1}, 1e-5f);
  ExpectVec(Physics::ClosestPoint({0, 1, 0}, box), {7, 1, 0}, 1e-5f);
  ExpectVec(box.ClosestPoint({8, 1, 0.5f}), {8, 1, 0.5f}, 0, "inside: the point itself");
  box.SetEnabled(false);
  EXPECT_EQ(box.bounds().size(), glm::vec3(0));
  // Disabling takes effect at once, with no step or sync in between, unlike the move above.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
}

TEST_F(PhysicsScene, QueriesFilterByTheObjectsLayerAndAnswerWithComponents) {
  PhysicsLayers layers;
  PhysicsLayerTable table;
  // A layer's number is its place in this list, so Paintable is 1 with the mask bit 1 << 1, and
  // Bridges is 2.
  table.names = {"Default", "Paintable", "Bridges"};
  ASSERT_TRUE(layers.Configure(table, "test"));
  PhysicsSystem::Of(scene()).SetLayers(layers);
  EXPECT_EQ(LayerMask::GetMask({"Paintable"}), 1u << 1);
  EXPECT_EQ(LayerMask::NameToLayer("Bridges"), 2);

  GameObject& sand = scene().CreateGameObject("Sand");
  sand.SetLayer(1);
  auto& plane = sand.AddComponent<PlaneCollider>();
  GameObject& crate = scene().CreateGameObject("Crate");
  crate.transform().SetPosition({0, 1, 0});
  // Without gravity the crate stays at y = 1 through the steps, with its top at 1.5 and its
  // underside at 0.5.
  crate.AddComponent<Rigidbody>().SetUseGravity(false);
  auto& crateBox = crate.AddComponent<BoxCollider>();
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 8, LayerMask::GetMask({"Paintable"})));
  EXPECT_EQ(hit.collider, &plane) << "the crate is on Default";
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 8));
  EXPECT_EQ(hit.collider, &crateBox);
  EXPECT_EQ(hit.rigidbody, crate.GetComponent<Rigidbody>());
  std::vector<RaycastHit> hits;
  // Nearest first: the crate's top is 3.5 below the start and the plane 5, both within the range
  // of 8.
  ASSERT_EQ(Physics::RaycastAll({0, 5, 0}, {0, -1, 0}, hits, 8), 2);
  EXPECT_EQ(hits[0].collider, &crateBox);
  EXPECT_EQ(hits[1].collider, &plane);
  std::vector<Collider*> found;
  // The sphere reaches from y = -0.05 to 0.45, so it cuts the plane but stays below the crate's
  // underside.
  EXPECT_EQ(Physics::OverlapSphere({0, 0.2f, 0}, 0.25f, found), 1);
  EXPECT_EQ(found[0], &plane);
  ASSERT_TRUE(Physics::SphereCast({-5, 1, 0}, 0.25f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, &crateBox);
  // The distance is how far the sphere's centre travels: the crate's face is at x = -0.5, the
  // centre stops 0.25 before it at -0.75, and that is 4.25 from -5.
  EXPECT_NEAR(hit.distance, 4.25f, 1e-4f);

  crate.SetLayer(2);  // followed at the next step
  Step();
  // The range ends right at the crate's top, 5 - 1.5 = 3.5, so the plane is out of reach and the
  // answer depends on the crate's layer alone.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 3.5f, LayerMask::GetMask({"Default"})));
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 3.5f, LayerMask::GetMask({"Bridges"})));
}

TEST_F(PhysicsScene, KinematicMovePositionMovesTheTransformAfterTheStepAndSwitchingTypesWorks) {
  GameObject& go = scene().CreateGameObject("Piece");
  auto& rb = go.AddComponent<Rigidbody>();
  go.AddComponent<SphereCollider>();
  rb.SetIsKinematic(true);
  rb.MovePosition({1, 2, 3});
  EXPECT_EQ(go.transform().position(), glm::vec3(0)) << "not before the step";
  Step();
  ExpectVec(go.transform().position(), {1, 2, 3}, 1e-5f);
  // The velocity is the distance moved over the time of one step: 1 m in 0.02 s is 50 m/s.
  ExpectVec(rb.velocity(), {50, 100, 150}, 1e-2f);
  Step(5);
  ExpectVec(go.transform().position(), {1, 2, 3}, 1e-5f, "kinematic: no gravity");
  rb.SetIsKinematic(false);
  Step(5);
  EXPECT_LT(go.transform().position().y, 2.0f) << "simulated again, it falls";
}

TEST_F(PhysicsScene, ARigidbodyAddedOrRemovedLaterTakesOrReleasesTheColliders) {
  GameObject& go = scene().CreateGameObject("Rock");
  go.transform().SetPosition({0, 5, 0});
  auto& sphere = go.AddComponent<SphereCollider>();
  Step(3);
  EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
  // Compared exactly: without a Rigidbody the collider is static, and physics must not write to
  // its transform at all.
  EXPECT_EQ(go.transform().position().y, 5.0f);
  auto& rb = go.AddComponent<Rigidbody>();
  // Checked before any step, because adding the Rigidbody has to take over the collider at once.
  EXPECT_EQ(sphere.attachedRigidbody(), &rb);
  Step(10);
  const float y = go.transform().position().y;
  EXPECT_LT(y, 5.0f);
  scene().Destroy(rb);
  // The Rigidbody goes at the end of this frame, so the height to compare with is read only
  // afterwards.
  Step();
  EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
  const float after = go.transform().position().y;
  Step(10);
  EXPECT_EQ(go.transform().position().y, after) << "static again";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &sphere);
  // The ray meets the top of the sphere, one radius of 0.5 above its centre. The static body was
  // therefore made where the rock had fallen to, not where it started.
  EXPECT_NEAR(hit.point.y, after + 0.5f, 1e-4f);
}

TEST_F(PhysicsScene, ComponentsAreRegisteredWithTheirAuthoredFields) {
  const TypeRegistry& reg = TypeRegistry::Get();
  struct Case {
    const char* cls;
    std::vector<const char*> fields;
  } cases[] = {
      {"Rigidbody",
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotationY", "centerOfMass"}},
      {"BoxCollider", {"size", "isTrigger", "center", "friction"}},
      {"SphereCollider", {"radius", "isTrigger"}},
      {"CapsuleCollider", {"radius", "height", "center"}},
      {"PlaneCollider", {"size", "thickness"}},
      {"PhysicsLayerTable", {"names", "ignoredPairs"}},
  };
  for (const Case& c : cases) {
    const RecordInfo* info = reg.FindByName(c.cls);
    ASSERT_NE(info, nullptr) << c.cls;
    // Fields are looked up by their text name, so renaming or dropping one breaks the test. A
    // class may have more fields than are listed here.
    for (const char* f : c.fields) EXPECT_NE(reg.FindField(*info, f), nullptr) << c.cls << "." << f;
  }
  GameObject& go = scene().CreateGameObject("ByName");
  EXPECT_NE(dynamic_cast<BoxCollider*>(AddComponentByName(go, "BoxCollider")), nullptr);
  EXPECT_EQ(AddComponentByName(go, "Collider"), nullptr) << "the abstract base cannot be created";
}

// A vehicle-like rig: a kinematic body whose collider sits on a turned, scaled child, driven along a curve,
// and a sand-piece-like ball that grows from a third of its size. Neither may rebuild its body each frame.
TEST_F(PhysicsScene, MovingParentsAndGrowingShapesDoNotRebuildBodies) {
  GameObject& rig = scene().CreateGameObject("Rig");
  rig.AddComponent<Rigidbody>().SetIsKinematic(true);
  GameObject& blade = scene().CreateGameObject("Blade");
  blade.transform().SetParent(&rig.transform());
  blade.transform().SetLocalPosition({0.3f, 0.2f, 1.7f});
  blade.transform().SetLocalRotation(glm::angleAxis(0.4f, glm::vec3(1, 0, 0)));
  blade.transform().SetLocalScale({1.5f, 0.5f, 1});
  auto& bladeBox = blade.AddComponent<BoxCollider>();
  bladeBox.SetCenter({0, 0.1f, 0});

  GameObject& ball = scene().CreateGameObject("Ball");
  // Kept clear of the rig, whose x stays at 10 or more along its curve, so the two never touch.
  // With no ground below, the ball falls for the whole run.
  ball.transform().SetPosition({0, 5, 20});
  ball.AddComponent<Rigidbody>();
  auto& sphere = ball.AddComponent<SphereCollider>();

  PhysicsWorld& world = PhysicsSystem::Of(scene()).world();
  Step();
  // Taken after the first step, so that whatever setting up the bodies costs is not held against
  // the frames that follow.
  const uint64_t settled = world.rebuildCount();
  for (int i = 1; i <= 120; ++i) {
    const float t = 0.05f * static_cast<float>(i);
    rig.transform().SetPositionAndRotation({40.0f + 30.0f * std::sin(t), 0, 25.0f * std::cos(t)},
                                           glm::angleAxis(t, glm::vec3(0, 1, 0)));
    // The scale starts at 0.35 and reaches its cap of 1 at i = 34, so the run covers both the
    // growing shape and a long stretch at full size.
    ball.transform().SetLocalScale(glm::vec3(std::min(1.0f, 0.33f + 0.02f * static_cast<float>(i))));
    Step();
  }
  EXPECT_EQ(world.rebuildCount(), settled);
  EXPECT_NEAR(world.GetColliderShape(sphere.handle()).radius, 0.5f, 1e-6f) << "the ball grew to full size";
  // The blade's shape is where the hierarchy puts it, though its pose was never rebuilt.
  ExpectVec(world.GetColliderWorldPose(bladeBox.handle()).position, bladeBox.ShapeWorldPose().position,
            1e-4f);
}

}  // namespace
}  // namespace vl::testing
