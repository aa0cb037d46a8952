/*
 * Runs scenes through the render system into a NullRenderer and inspects what was submitted:
 * instances, batches, camera, light, settings and texture uploads. The fixture registers the
 * renderer as a service and adds the system, the tests build objects with components, and Step
 * advances the engine by a frame, after which the renderer holds that frame's record. Checks on
 * the record therefore come after a Step, and changes to the scene show up at the next one. The
 * last test leaves the scene out and fills components from JSON through the type registry.
 */
#include "engine/render/components/render_system.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/data_node.h"
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/components/render_environment.h"
#include "engine/render/null_renderer.h"
#include "support/engine_fixture.h"

namespace vl {
namespace {

// Compares column by column with a small tolerance, since matrices built along different paths can
// differ in the last bits.
bool Near(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    if (glm::length(a[c] - b[c]) > 1e-5f) return false;
  return true;
}

// An engine whose Renderer service is a NullRenderer: each Step renders the scene into it.
class RenderScene : public testing::EngineFixture {
 protected:
  // The service is registered before the system is added, so the renderer is already there
  // whenever the system asks for it.
  RenderScene() {
    engine.Provide<Renderer>(&renderer);
    RenderSystem::Ensure(scene());
  }
  // The renderer is a member of this class and dies before the inherited engine does. Unloading in
  // the destructor body lets components release their handles while the renderer still exists.
  ~RenderScene() override { engine.scenes().UnloadAll(); }  // components free their resources first

  // Adds an object with a MeshRenderer at the given place. The scene owns both, so the reference
  // must not be used once the object has been destroyed.
  MeshRenderer& Piece(const char* name, glm::vec3 at, glm::vec4 color = glm::vec4(1)) {
    GameObject& go = scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    MeshRenderer& m = go.AddComponent<MeshRenderer>();
    m.color = color;
    return m;
  }

  NullRenderer renderer;
};

TEST_F(RenderScene, DrawsOnlyEnabledRenderersOnActiveObjects) {
  MeshRenderer& a = Piece("A", {0, 0, 5}, {1, 0, 0, 1});
  MeshRenderer& b = Piece("B", {1, 0, 5}, {0, 1, 0, 1});
  MeshRenderer& c = Piece("C", {2, 0, 5});
  // A and B keep the default mesh kind, so making C a sphere is what splits three instances into
  // two batches.
  c.mesh = MeshKind::Sphere;
  Step();
  EXPECT_EQ(renderer.stats().instances, 3u);
  EXPECT_EQ(renderer.stats().batches, 2u) << "two kinds share the built-in material: one batch each";

  // Two separate ways to hide something are checked together: switching off the component and
  // switching off its object. The red colour then identifies the survivor as A.
  b.SetEnabled(false);
  c.gameObject().SetActive(false);
  Step();
  ASSERT_EQ(renderer.stats().instances, 1u);
  EXPECT_EQ(renderer.instances()[0].color, glm::vec4(1, 0, 0, 1));

  b.SetEnabled(true);
  c.gameObject().SetActive(true);
  scene().Destroy(a.gameObject());
  Step();  // drawn this frame, gone at its end
  EXPECT_EQ(renderer.stats().instances, 3u);
  Step();
  EXPECT_EQ(renderer.stats().instances, 2u);
  // Ensure finds the system already in the scene. Its count has dropped too, so a destroyed
  // renderer is forgotten and not merely skipped when drawing.
  EXPECT_EQ(RenderSystem::Ensure(scene()).meshRendererCount(), 2u);
}

TEST_F(RenderScene, SubmitsWorldMatricesOfNestedObjects) {
  GameObject& parent = scene().CreateGameObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale(glm::vec3(2));
  GameObject& child = scene().CreateGameObject("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 1, 0});
  child.AddComponent<MeshRenderer>();
  Step();
  ASSERT_EQ(renderer.instances().size(), 1u);
  EXPECT_TRUE(Near(renderer.instances()[0].model, child.transform().LocalToWorld()));
  // The child sits 1 above its parent in local units. The parent's scale doubles that to 2 and its
  // position adds 10 on x, giving (10, 2, 0) in the matrix's translation column.
  EXPECT_EQ(glm::vec3(renderer.instances()[0].model[3]), glm::vec3(10, 2, 0));
}

TEST_F(RenderScene, CustomMaterialsAndMeshesReplaceTheBuiltIns) {
  MeshRenderer& m = Piece("A", {0, 0, 5});
  MaterialDesc glass;
  glass.transparent = true;
  glass.color = {0.5f, 0.5f, 0.5f, 0.5f};
  const MaterialHandle mat = renderer.CreateMaterial(glass);
  const MeshHandle mesh = renderer.CreateMesh(MakeCylinder());
  m.SetMaterial(mat);
  m.SetMesh(mesh);
  Step();
  ASSERT_EQ(renderer.batches().size(), 1u);
  EXPECT_EQ(renderer.batches()[0].material, mat);
  EXPECT_EQ(renderer.batches()[0].mesh, mesh);
  EXPECT_TRUE(renderer.batches()[0].transparent);
  // An empty handle withdraws the override, and the next frame uses the built-in material again.
  m.SetMaterial({});
  Step();
  EXPECT_EQ(renderer.batches()[0].material, renderer.BuiltinMaterial(false, true));
}

TEST_F(RenderScene, DrawsThroughTheMainCameraWithTheSceneLightAndEnvironment) {
  // The untagged camera is added first, so that choosing the tagged one cannot be explained by
  // creation order. It also serves as the fallback in the second half.
  GameObject& other = scene().CreateGameObject("Other camera");
  other.AddComponent<Camera>();
  GameObject& main = scene().CreateGameObject("Main camera");
  main.SetTag("MainCamera");
  main.transform().SetPosition({0, 5, -10});
  main.transform().SetEulerAngles({20, 0, 0});
  Camera& cam = main.AddComponent<Camera>();
  cam.fieldOfView = 45;
  EXPECT_EQ(Camera::Main(scene()), &cam) << "the tagged camera wins over the first one";

  GameObject& sun = scene().CreateGameObject("Sun");
  sun.transform().SetEulerAngles({90, 0, 0});  // pointing straight down
  Light& light = sun.AddComponent<Light>();
  light.intensity = 0.5f;
  RenderEnvironment& env = scene().CreateGameObject("Environment").AddComponent<RenderEnvironment>();
  env.fogEnabled = true;
  env.fogEnd = 77;
  // The viewport is taken from the target size when the frame is rendered, so the size is set
  // before Step.
  renderer.SetTargetSize({640, 480});
  Step();

  const FrameSetup& f = renderer.frameSetup();
  EXPECT_EQ(f.viewport, glm::ivec2(640, 480));
  EXPECT_EQ(f.camera.params.fovYDegrees, 45.0f);
  EXPECT_TRUE(Near(renderer.viewMatrix(),
                   ViewMatrixFromPose(main.transform().position(), main.transform().rotation())));
  // A light shines along its object's forward axis: turning +Z by 90 degrees about X gives (0, -1,
  // 0).
  EXPECT_NEAR(glm::length(f.light.direction - glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
  EXPECT_EQ(f.light.intensity, 0.5f);
  EXPECT_TRUE(f.settings.fog.enabled);
  EXPECT_EQ(f.settings.fog.end, 77.0f);

  // Without them: the other camera, the system's own settings and default light.
  main.SetActive(false);
  // The light and main camera are hidden through their objects, the environment through its
  // component. The values set above, 0.5 for intensity and fog switched on, differ from the
  // defaults, so a leftover would be noticed.
  sun.SetActive(false);
  env.SetEnabled(false);
  Step();
  EXPECT_EQ(Camera::Main(scene()), other.GetComponent<Camera>());
  EXPECT_FALSE(renderer.frameSetup().settings.fog.enabled);
  EXPECT_EQ(renderer.frameSetup().light.intensity, 1.0f);
}

TEST_F(RenderScene, WorldToScreenPointPutsTheViewCentreInTheMiddle) {
  GameObject& go = scene().CreateGameObject("Camera");
  go.transform().SetPosition({0, 0, -10});
  Camera& cam = go.AddComponent<Camera>();
  // The camera stands at z = -10 and looks along +Z, so the origin is straight ahead and lands at
  // half of 800 x 600. The returned z is the distance in front of the camera, 10 here, and turns
  // negative behind it.
  const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0}, {800, 600});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  const glm::vec3 upRight = cam.WorldToScreenPoint({1, 1, 0}, {800, 600});
  EXPECT_GT(upRight.x, 400);
  EXPECT_LT(upRight.y, 300) << "y grows downwards";
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}, {800, 600}).z, 0) << "behind the camera";
}

TEST_F(RenderScene, PaintableRendererPaintsWhereThePlaneStandsAndUploadsBeforeDrawing) {
  GameObject& ground = scene().CreateGameObject("Sand");
  ground.transform().SetPosition({100, 0, 0});
  // Authored fields are set during construction, before Awake makes the surface.
  scene().BeginConstruction();
  PaintableRenderer& p = ground.AddComponent<PaintableRenderer>();
  p.textureWidth = 20;
  p.textureHeight = 40;
  p.planeSize = {10, 20};
  // Awake is held back until construction ends, so no surface exists yet and the sizes can still
  // be changed.
  EXPECT_EQ(p.surface(), nullptr);
  scene().EndConstruction();
  ASSERT_NE(p.surface(), nullptr);
  EXPECT_EQ(p.surface()->width(), 20);
  EXPECT_EQ(p.surface()->height(), 40);
  EXPECT_TRUE(renderer.IsValid(p.texture()));
  // The material draws the very texture that the surface paints into.
  EXPECT_EQ(renderer.GetMaterial(p.material())->texture, p.texture());

  Decal eraser;
  eraser.blend = DecalBlend::Erase;
  eraser.shape = DecalShape::Square;
  eraser.scale = {1, 1, 1};
  const glm::quat down = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
  // The plane spans x 95..105 and z -10..10, 2 texels per metre: x = 0 is off the plane.
  EXPECT_EQ(p.Paint({0, 0, 0}, down, eraser, 0), 0);
  EXPECT_GT(p.Paint({100, 0, 0}, down, eraser, 0), 0);
  glm::ivec2 t;
  ASSERT_TRUE(p.surface()->WorldToTexelIndex({100, 0, 0}, t));
  // The centre is 5 m from the edge at x = 95 and 10 m from the edge at z = -10, which at 2 texels
  // per metre is (10, 20).
  EXPECT_EQ(t, glm::ivec2(10, 20));
  EXPECT_EQ(p.surface()->Pixel(t.x, t.y).a, 0);

  // Move the plane: paint follows it.
  ground.transform().SetPosition({0, 0, 0});
  // World x = 0 was refused before the move. Nothing but the transform has changed since, so Paint
  // must take the plane from the object's current position.
  EXPECT_GT(p.Paint({0, 0, 2}, down, eraser, 0), 0);

  Step();
  // Two successful paints came before this frame, and their marks are sent together.
  EXPECT_EQ(renderer.stats().textureUploads, 1u) << "one upload of the painted region per frame";
  ASSERT_EQ(renderer.batches().size(), 1u);
  EXPECT_TRUE(renderer.batches()[0].transparent);
  Step();
  EXPECT_EQ(renderer.stats().textureUploads, 0u) << "nothing new painted";

  // The handle is copied out first because the component cannot be asked for it after its
  // destruction. The Step that follows is what carries the destruction out.
  const TextureHandle tex = p.texture();
  scene().Destroy(ground);
  Step();
  EXPECT_FALSE(renderer.IsValid(tex)) << "destroying the plane frees its texture";
}

TEST(RenderRegistry, ComponentsAreMadeAndReadByName) {
  const TypeRegistry& reg = TypeRegistry::Get();
  for (const char* name : {"Camera", "Light", "MeshRenderer", "RenderEnvironment", "PaintableRenderer"}) {
    const RecordInfo* info = reg.FindByName(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->isComponent()) << name;
  }
  const RecordInfo& info = *reg.FindByName("MeshRenderer");
  // The component is filled without belonging to any object, so reading fields must not depend on
  // a scene.
  MeshRenderer m;
  NoReferenceContext ctx;
  reg.ReadFields(
      info,
      DataDocument::Parse(R"({"mesh": "Sphere", "color": "#FF800040", "transparent": true})", "piece.json")
          .root(),
      &m, ctx);
  EXPECT_EQ(m.mesh, MeshKind::Sphere);
  // The colour string is read as pairs of hex digits in the order red, green, blue, alpha: 80 is
  // 128 and 40 is 64, each divided by 255.
  EXPECT_NEAR(m.color.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(m.color.a, 64 / 255.0f, 1e-6f);
  EXPECT_TRUE(m.transparent);
  // Catching by hand gives access to the message, which has to name both the document and the
  // rejected value. Without an exception, FAIL ends the test.
  try {
    reg.ReadFields(info, DataDocument::Parse(R"({"mesh": "Cube"})", "piece.json").root(), &m, ctx);
    FAIL() << "an unknown mesh kind is an error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("piece.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Cube"), std::string::npos) << e.what();
  }
  RenderEnvironment env;
  reg.ReadFields(
      *reg.FindByName("RenderEnvironment"),
      DataDocument::Parse(R"({"skyMode": "Gradient", "fogEnabled": true, "fogStart": 5})", "env.json").root(),
      &env, ctx);
  // The JSON fields are flat, while settings() groups them: skyMode arrives as sky.mode and
  // fogStart as fog.start.
  EXPECT_EQ(env.settings().sky.mode, SkyMode::Gradient);
  EXPECT_EQ(env.settings().fog.start, 5.0f);
}

}  // namespace
}  // namespace vl
