// The sandbox's components one at a time, in small scenes built in code: the driver's response to the stick,
// the painter's stamps, the trigger tint's counting, and the pile spawner's grid and its bad data.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/assets/template_cache.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/sandbox/pile_spawner.h"
#include "game/sandbox/sandbox_driver.h"
#include "game/sandbox/sandbox_painter.h"
#include "game/sandbox/trigger_tint.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// Positive degrees turn from +Z towards +X, the same sense as the driver's heading: Yaw(90) faces
// +X.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// An engine with scripted joystick input; each Step is one frame of 0.02 s with one fixed step. Objects are
// built inactive and then activated, as a template builds them: authored fields are read at Awake and at the
// first enable.
class SandboxScene : public vl::testing::EngineFixture {
 protected:
  // The script takes the place of a real stick. BeginFrame runs whenever the loop polls its input,
  // so axes set in a test count from the next Step on.
  SandboxScene() {
    engine.Provide<vl::Input>(&input);
    input.AttachScript(&script);
    loop.pollInput = [this] { input.BeginFrame(); };
  }
  // input and script are members of this class and so are destroyed before the engine in the base
  // class. Unloading the scenes here makes sure no component outlives the input it reads.
  ~SandboxScene() override {
    engine.scenes().UnloadAll();
    input.DetachScript();
  }

  // The caller adds components and sets fields, then activates the object itself; until then its
  // Awake has not run.
  vl::GameObject& Inactive(const char* name, vl::Transform* parent = nullptr) {
    vl::GameObject& go = scene().CreateGameObject(name, parent);
    go.SetActive(false);
    return go;
  }

  // A kinematic 1 m box with a driver, at `at` facing +Z.
  SandboxDriver& Vehicle(float speed = 4.0f, float turnSpeed = 1e5f, glm::vec3 at = glm::vec3(0)) {
    vl::GameObject& go = Inactive("Vehicle");
    go.transform().SetPosition(at);
    auto& body = go.AddComponent<vl::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    go.AddComponent<vl::BoxCollider>();
    auto& driver = go.AddComponent<SandboxDriver>();
    driver.speed = speed;
    // The default of 1e5 degrees a second is 2000 degrees a frame, more than any turn needs, so
    // tests that are not about turning see the nose follow at once.
    driver.turnSpeed = turnSpeed;
    go.SetActive(true);
    return driver;
  }

  vl::Input input;
  vl::ScriptedInput script;
};

// ======================================== SandboxDriver ========================================

struct StickCase {
  const char* name;
  glm::vec2 stick;
  glm::vec3 travel;  // metres after one second at 4 m/s
  float heading;     // degrees
};

// Fifty frames of 0.02 s at 4 m/s make 4 m at full stick. The stick (3, 4) has length 5 and is cut
// to (0.6, 0.8), which gives 2.4 and 3.2 m and a heading of 36.87 degrees, measured from +Z
// towards +X.
TEST_F(SandboxScene, TheStickSetsDirectionAndSpeedInWorldSpace) {
  const StickCase cases[] = {
      {"up is +Z", {0, 1}, {0, 0, 4}, 0},
      {"right is +X", {1, 0}, {4, 0, 0}, 90},
      {"down is -Z", {0, -1}, {0, 0, -4}, 180},
      {"a part stick is a part speed", {-0.6f, 0}, {-2.4f, 0, 0}, -90},
      {"a long stick is clamped to full", {3, 4}, {2.4f, 0, 3.2f}, 36.8699f},
      {"inside the dead zone nothing moves", {0.05f, 0.05f}, {0, 0, 0}, 0},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.scenes().CreateScene("Drive");
    SandboxDriver& driver = Vehicle();
    script.SetAxes(c.stick);
    Step(50);
    const glm::vec3 at = driver.transform().position();
    EXPECT_NEAR(at.x, c.travel.x, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-6f);
    EXPECT_NEAR(at.z, c.travel.z, 1e-3f);
    EXPECT_NEAR(driver.heading(), c.heading, 1e-3f);
    const glm::vec3 nose = driver.transform().forward();
    const float h = glm::radians(c.heading);
    EXPECT_LT(glm::distance(nose, glm::vec3(std::sin(h), 0, std::cos(h))), 1e-4f)
        << "the body turns with the heading";
  }
}

// At 90 degrees a second, half a second turns the nose by 45, yet the vehicle has gone 2 m along
// +X and nothing along Z: travel follows the stick, not the nose.
TEST_F(SandboxScene, TheNoseTurnsAtTurnSpeedWithoutOvershootWhileTheVehicleGoesWhereTheStickPoints) {
  SandboxDriver& driver = Vehicle(4.0f, 90.0f);
  script.SetAxes(1, 0);
  Step(25);
  EXPECT_NEAR(driver.heading(), 45.0f, 1e-3f);
  EXPECT_NEAR(driver.transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(driver.transform().position().z, 0.0f, 1e-4f);
  // One more second would allow 90 degrees further, to 135; the turn has to stop at the stick's
  // 90.
  Step(50);
  EXPECT_NEAR(driver.heading(), 90.0f, 1e-3f);
  script.SetAxes(0, -1);
  Step(50);
  // 180 and -180 are the same heading, so the sign is left open.
  EXPECT_NEAR(std::abs(driver.heading()), 180.0f, 1e-3f);
  // From facing -Z to facing -X the short way goes on through 180, not back through 0.
  script.SetAxes(-1, 0);
  Step(25);
  EXPECT_NEAR(driver.heading(), -135.0f, 1e-3f);
  Step(25);
  EXPECT_NEAR(driver.heading(), -90.0f, 1e-3f);
}

TEST_F(SandboxScene, TheArenaKeepsTheVehicleInsideAndItKeepsItsHeight) {
  SandboxDriver& driver = Vehicle(5.0f, 1e5f, {0, 0.5f, 0});
  driver.arenaHalfSize = {2, 3};
  script.SetAxes(1, 1);
  // The stick is cut to length 1, about 3.54 m/s on each axis. X reaches its limit of 2 first and
  // z goes on alone to 3, so one wall does not stop movement along it.
  Step(150);
  const glm::vec3 at = driver.transform().position();
  EXPECT_NEAR(at.x, 2.0f, 1e-4f);
  EXPECT_NEAR(at.y, 0.5f, 1e-6f);
  EXPECT_NEAR(at.z, 3.0f, 1e-4f);
  EXPECT_EQ(driver.velocity(), glm::vec3(0.0f)) << "pressing into the fence is standing still";
}

// The cart lacks a Rigidbody and stands from the start. The vehicle must first be seen to drive,
// so that its later standstill can be put down to the withdrawn input service.
TEST_F(SandboxScene, WithoutAnInputServiceOrARigidbodyTheVehicleStands) {
  SandboxDriver& noBody = scene().CreateGameObject("Cart").AddComponent<SandboxDriver>();
  SandboxDriver& noInput = Vehicle();
  script.SetAxes(0, 1);
  Step(5);
  EXPECT_EQ(noBody.transform().position(), glm::vec3(0.0f));
  EXPECT_GT(noInput.transform().position().z, 0.0f);
  engine.Provide<vl::Input>(nullptr);
  const glm::vec3 before = noInput.transform().position();
  Step(5);
  EXPECT_EQ(noInput.transform().position(), before);
}

// The ground's top and the crate's underside are both at height 0. The vehicle's box reaches down
// to 0.02, just clear of the ground, so the crate is all it runs into.
TEST_F(SandboxScene, TheVehicleShovesASimulatedBoxOutOfItsWay) {
  vl::GameObject& ground = Inactive("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<vl::BoxCollider>().size = {40, 1, 40};
  ground.SetActive(true);
  vl::GameObject& crate = Inactive("Crate");
  crate.transform().SetPosition({0, 0.25f, 3});
  crate.AddComponent<vl::Rigidbody>().mass = 0.5f;
  crate.AddComponent<vl::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  crate.SetActive(true);
  SandboxDriver& driver = Vehicle(4.0f, 1e5f, {0, 0.52f, 0});
  script.SetAxes(0, 1);
  Step(75);  // 6 m: the crate is met after about 2.25 m
  EXPECT_GT(crate.transform().position().z, driver.transform().position().z)
      << "the crate is pushed ahead, not passed through";
  // The check above would also pass if the crate had stopped the vehicle at 2.25 m; this one
  // demands that the crate was moved on from 3.
  EXPECT_GT(crate.transform().position().z, 5.0f);
}

// ======================================== SandboxPainter ========================================

class PainterScene : public SandboxScene {
 protected:
  PainterScene() {
    vl::GameObject& go = Inactive("Sand");
    sand = &go.AddComponent<vl::PaintableRenderer>();  // no renderer: a CPU surface
    sand->textureWidth = sand->textureHeight = 64;     // 16 texels a metre
    sand->planeSize = {4, 4};
    sand->fillColor = {1, 1, 1, 1};
    go.SetActive(true);
  }
  SandboxPainter& Painter(glm::vec3 at, float yaw = 0) {
    vl::GameObject& go = scene().CreateGameObject("Tread");
    go.transform().SetPositionAndRotation(at, Yaw(yaw));
    auto& p = go.AddComponent<SandboxPainter>();
    p.surface = sand;
    p.color = {1, 0, 0, 1};
    return p;
  }
  // A point off the sheet fails the test through the EXPECT instead of passing for unpainted. The
  // comparison is exact, so a blended texel would count as not painted.
  bool Painted(float x, float z) const {
    glm::ivec2 t;
    EXPECT_TRUE(sand->surface()->WorldToTexelIndex({x, 0, z}, t));
    return sand->surface()->Pixel(t.x, t.y) == glm::u8vec4(255, 0, 0, 255);
  }
  vl::PaintableRenderer* sand = nullptr;
};

TEST_F(PainterScene, StampsWhereTheObjectStandsOncePerMove) {
  SandboxPainter& p = Painter({1, 0.3f, 0.5f});
  p.size = {0.5f, 0.5f};
  Step();
  EXPECT_TRUE(Painted(1, 0.5f));
  EXPECT_FALSE(Painted(1.4f, 0.5f));
  EXPECT_FALSE(Painted(-1, -1));
  EXPECT_EQ(p.stamps(), 1);
  EXPECT_EQ(p.texelsPainted(), 64) << "0.5 m square at 16 texels per metre: 8 x 8 texels";
  Step(5);
  EXPECT_EQ(p.stamps(), 1) << "standing still paints nothing new";
  p.transform().SetPosition({-1, 0.3f, -1});
  Step();
  EXPECT_EQ(p.stamps(), 2);
  EXPECT_TRUE(Painted(-1, -1));
  EXPECT_TRUE(Painted(1, 0.5f)) << "marks stay";
}

// Without a turn the stamp covers 1 m to each side on x and 0.1 m on z; at 90 degrees the two
// swap, so the same two points trade places.
TEST_F(PainterScene, TheStampTurnsWithTheObjectsHeading) {
  struct Case {
    float yaw;
    glm::vec2 painted, clear;  // world (x, z)
  } cases[] = {{0, {0.8f, 0}, {0, 0.8f}}, {90, {0, 0.8f}, {0.8f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    sand->Clear();
    SandboxPainter& p = Painter({0, 0.1f, 0}, c.yaw);
    p.size = {2.0f, 0.2f};  // wide across the object, short along its nose
    Step();
    EXPECT_TRUE(Painted(c.painted.x, c.painted.y));
    EXPECT_FALSE(Painted(c.clear.x, c.clear.y));
    scene().Destroy(p.gameObject());
    Step();
  }
}

// A height of 3 m exceeds the reach of 1.5, a place 10 m out misses a sheet 4 m wide, and the last
// painter has no surface. All share one name and run three frames, so the count of 1 shows that
// just the missing surface is reported, and once.
TEST_F(PainterScene, NothingIsPaintedOutOfReachOffTheSandOrWithoutASurface) {
  vl::LogCapture log;
  SandboxPainter& high = Painter({0, 3, 0});
  high.reach = 1.5f;
  SandboxPainter& off = Painter({10, 0, 0});
  SandboxPainter& none = Painter({0, 0, 0});
  none.surface = nullptr;
  Step(3);
  EXPECT_EQ(high.stamps(), 0);
  EXPECT_EQ(off.stamps(), 0);
  EXPECT_EQ(none.stamps(), 0);
  EXPECT_FALSE(Painted(0, 0));
  EXPECT_EQ(log.Count("SandboxPainter on 'Tread': no surface to paint"), 1);
}

// ======================================== TriggerTint ========================================

class TintScene : public SandboxScene {
 protected:
  // The trigger is a 2 m cube around the origin, so it spans -1 to 1 on each axis; movers start at
  // x = -3, clear of it.
  TintScene() {
    vl::GameObject& go = Inactive("Zone");
    auto& box = go.AddComponent<vl::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    glow = &go.AddComponent<vl::MeshRenderer>();
    tint = &go.AddComponent<TriggerTint>();
    go.SetActive(true);
  }
  // A kinematic 0.5 m box at x = -3, moved by its transform.
  vl::GameObject& Mover(const char* name, const char* tag) {
    vl::GameObject& go = Inactive(name);
    go.SetTag(tag);
    go.transform().SetPosition({-3, 0, 0});
    auto& body = go.AddComponent<vl::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    go.AddComponent<vl::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    go.SetActive(true);
    return go;
  }
  void MoveTo(vl::GameObject& go, float x) {
    go.transform().SetPosition({x, 0, 0});
    Step();
  }
  bool lit() const { return glow->color == tint->activeColor; }

  vl::MeshRenderer* glow = nullptr;
  TriggerTint* tint = nullptr;
};

TEST_F(TintScene, LitWhileATaggedBodyIsInsideAndOnlyThen) {
  Step();
  EXPECT_EQ(glow->color, tint->idleColor) << "the idle colour from the start";
  vl::GameObject& piece = Mover("Piece", "Untagged");
  vl::GameObject& car = Mover("Car", "Player");
  MoveTo(piece, 0);
  EXPECT_FALSE(lit()) << "an untagged body does not count";
  MoveTo(car, 0);
  EXPECT_TRUE(lit());
  // A move within the zone must add no second enter, or the exit would leave the count at 1 and
  // the light on.
  MoveTo(car, 0.5f);
  EXPECT_TRUE(lit());
  MoveTo(car, 3);
  EXPECT_FALSE(lit());
  EXPECT_EQ(tint->insideCount(), 0);
}

// The tint counts what is inside instead of keeping a single flag: 2, then 1 and still lit, then 0
// and idle.
TEST_F(TintScene, TwoTaggedBodiesKeepItLitUntilBothHaveLeft) {
  vl::GameObject& a = Mover("A", "Player");
  vl::GameObject& b = Mover("B", "Player");
  MoveTo(a, 0);
  MoveTo(b, 0.3f);
  EXPECT_EQ(tint->insideCount(), 2);
  MoveTo(a, 3);
  EXPECT_TRUE(lit());
  MoveTo(b, 3);
  EXPECT_FALSE(lit());
}

TEST_F(TintScene, ABodyDeactivatedOrDestroyedInsideTurnsItBackAtOnce) {
  vl::GameObject& a = Mover("A", "Player");
  MoveTo(a, 0);
  ASSERT_TRUE(lit());
  // No Step follows, because deactivation reports the exit within the call. Coming back and being
  // destroyed are each given a frame.
  a.SetActive(false);
  EXPECT_FALSE(lit()) << "the exit arrives as the collider leaves the world";
  a.SetActive(true);
  Step();
  ASSERT_TRUE(lit());
  scene().Destroy(a);
  Step();
  EXPECT_FALSE(lit());
  EXPECT_EQ(tint->insideCount(), 0);
}

// The blade is given no tag and counts through the car. With the car at z = -0.5 the blade is at
// 0.5, both inside, so one vehicle gives a count of 2: colliders are counted, not bodies.
TEST_F(TintScene, AChildColliderCountsAsItsTaggedParentAndAnEmptyTagCountsAnything) {
  vl::GameObject& car = Mover("Car", "Player");
  vl::GameObject& blade = Inactive("Blade", &car.transform());
  blade.transform().SetLocalPosition({0, 0, 1});
  blade.AddComponent<vl::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  blade.SetActive(true);
  car.transform().SetPosition({0, 0, -0.5f});  // the body and the blade both inside
  Step();
  EXPECT_EQ(tint->insideCount(), 2);
  blade.SetActive(false);
  EXPECT_EQ(tint->insideCount(), 1) << "the blade's exit counts as its enter did";
  car.transform().SetPosition({3, 0, -1});
  Step();
  EXPECT_FALSE(lit());

  tint->tag = "";
  vl::GameObject& piece = Mover("Piece", "Untagged");
  MoveTo(piece, 0);
  EXPECT_TRUE(lit());
}

// ======================================== PileSpawner ========================================

class PileScene : public SandboxScene {
 protected:
  // The cache is global, so it is emptied before and after each test to keep templates from
  // leaking between them. The piece is defined in memory and needs no file.
  PileScene() {
    vl::TemplateCache::Global().Clear();
    vl::TemplateCache::Global().Add("Templates/TestPiece.json", R"({
      "name": "Piece", "components": [ { "type": "MeshRenderer", "color": "#FFFFFFFF" } ] })");
  }
  ~PileScene() override { vl::TemplateCache::Global().Clear(); }
  PileSpawner& Spawner(glm::vec3 at = glm::vec3(0), float yaw = 0) {
    vl::GameObject& go = scene().CreateGameObject("Pile");
    go.transform().SetPositionAndRotation(at, Yaw(yaw));
    auto& s = go.AddComponent<PileSpawner>();
    s.piece.path = "Templates/TestPiece.json";
    return s;
  }
};

// Two columns by two rows make four a layer, so seven pieces fill one layer and three places of
// the next. The first, local (-0.5, 0.25, -0.5), lands at world (9.5, 0.25, 0.5) after the turn,
// and the seventh is red again as 6 % 3 = 0.
TEST_F(PileScene, PiecesFillRowsThenLayersCentredOnTheSpawnerAndTakeTheColoursInTurn) {
  PileSpawner& s = Spawner({10, 0, 0}, 90);
  s.count = 7;
  s.columns = 2;
  s.rows = 2;
  s.size = 0.5f;
  s.spacing = 1.0f;
  s.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  Step();
  ASSERT_EQ(s.pieces().size(), 7u);
  // Local grid: x by column, z by row, y by layer, the lowest layer resting on the spawner's plane.
  const glm::vec3 local[] = {{-0.5f, 0.25f, -0.5f}, {0.5f, 0.25f, -0.5f},  {-0.5f, 0.25f, 0.5f},
                             {0.5f, 0.25f, 0.5f},   {-0.5f, 1.25f, -0.5f}, {0.5f, 1.25f, -0.5f},
                             {-0.5f, 1.25f, 0.5f}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    vl::GameObject* p = s.pieces()[i].Get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform().parent(), &s.transform());
    // Turned 90 degrees about +Y: local +X points along world -Z, local +Z along world +X.
    const glm::vec3 want(10 + local[i].z, local[i].y, -local[i].x);
    EXPECT_LT(glm::distance(p->transform().position(), want), 1e-5f);
    EXPECT_LT(glm::distance(p->transform().lossyScale(), glm::vec3(0.5f)), 1e-6f);
    EXPECT_EQ(p->GetComponent<vl::MeshRenderer>()->color, s.colors[i % 3]);
  }
}

// Pieces 0.4 wide and 0.1 apart would overlap, so the size is used as the spacing: the pile is
// still built, just wider than asked.
TEST_F(PileScene, SpacingBelowThePieceSizeIsWidenedWithAWarning) {
  vl::LogCapture log;
  PileSpawner& s = Spawner();
  s.count = 2;
  s.size = 0.4f;
  s.spacing = 0.1f;
  Step();
  ASSERT_EQ(s.pieces().size(), 2u);
  EXPECT_NEAR(glm::distance(s.pieces()[0]->transform().position(), s.pieces()[1]->transform().position()),
              0.4f, 1e-5f);
  EXPECT_TRUE(log.ContainsSubstring("spacing 0.1 is less than the piece size 0.4"));
}

// A count of zero or below simply asks for no pile and logs nothing; the other rows log one error
// each. NaN has a row of its own because a test for size <= 0 alone is false for it.
TEST_F(PileScene, BadDataBuildsNoPileAndSaysSoOnce) {
  struct Case {
    const char* name;
    const char* piece;
    int count;
    float size;
    const char* error;  // substring of the one error line; nullptr = nothing logged
  } cases[] = {
      {"no pieces asked for", "Templates/TestPiece.json", 0, 0.3f, nullptr},
      {"a negative count", "Templates/TestPiece.json", -4, 0.3f, nullptr},
      {"no template", "", 5, 0.3f, "no piece template"},
      {"a template that is not there", "Templates/Missing.json", 5, 0.3f, "Missing.json"},
      {"a zero size", "Templates/TestPiece.json", 5, 0.0f, "size must be a positive number"},
      {"a NaN size", "Templates/TestPiece.json", 5, NAN, "size must be a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::LogCapture log;
    engine.scenes().CreateScene("Pile");
    PileSpawner& s = Spawner();
    s.piece.path = c.piece;
    s.count = c.count;
    s.size = c.size;
    Step();
    EXPECT_TRUE(s.pieces().empty());
    EXPECT_EQ(scene().rootTransforms().size(), 1u) << "nothing but the spawner";
    EXPECT_EQ(s.transform().childCount(), 0u);
    int errors = 0;
    for (const vl::LogEntry& e : log.Entries())
      if (e.level == vl::LogLevel::Error) {
        ++errors;
        if (c.error) {
          EXPECT_NE(e.text.find(c.error), std::string::npos) << e.text;
        }
      }
    EXPECT_EQ(errors, c.error ? 1 : 0);
  }
}

}  // namespace
}  // namespace game
