/*
 * Builds the small world the vehicle tests run in and tears it down again. The constructor wires
 * the services into the engine, opens one scene, fills the tuning table and then creates the level
 * root. The builders hang vehicles and planes on that root and record them in its player and plane
 * holder, which is how other components reach them. Builders only assemble objects; staged
 * components get their start calls when a test calls RunStages, so whatever should take part must
 * be built before it.
 */
#include "vehicle_fixture.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/digging/paintable_colliders_container.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/params.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/cut_sand_sound.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/async_mono.h"
#include "game/persistence/path_repeater.h"

namespace game::testing {

VehicleFixture::VehicleFixture() : store(vl::PreferencesStore::OpenInMemory()) {
  engine.Provide<vl::PreferencesStore>(store.get());
  engine.Provide<vl::Input>(&input);
  input.AttachScript(&joystick);
  loop.pollInput = [this] { input.BeginFrame(); };
  engine.scenes().CreateScene("Game");
  vl::PhysicsSystem::Of(scene());
  vl::TweenSystem::Of(scene());
  // Static state shared by every test in the process, so it is set here and again in the
  // destructor; a test that changes it can't affect the next one.
  PathRepeater::Repeated = true;
  CutSandSound::Stop();

  scene().BeginConstruction();
  vl::GameObject& tuning = scene().CreateGameObject("Tuning");
  params = &tuning.AddComponent<Params>();
  resources = &tuning.AddComponent<ResourcesOptions>();
  // Dropping the default rows leaves one row per resource type, with each row's index equal to its
  // enum value.
  resources->resourcesInfos.clear();
  for (int i = 0; i < kResourceTypeCount; ++i) {
    ResourceInfo row;
    row.resType = static_cast<ResourceType>(i);
    // Type 0 gets 1, type 1 gets 5 and type 2 gets 9, so no two kinds share a hardness.
    row.digSlowdownValue = 1.0f + 4.0f * static_cast<float>(i);  // harder kinds further down the table
    row.Color = glm::vec4(0.2f + 0.03f * static_cast<float>(i), 0.6f, 0.3f, 1.0f);
    resources->resourcesInfos.push_back(row);
  }
  scene().EndConstruction();

  scene().BeginConstruction();
  level = &scene().CreateGameObject("Level");
  player = &level->AddComponent<Player>();
  level->AddComponent<PlayerLogic>()._player = player;
  planes = &level->AddComponent<PlaneGridGeneratorsHolder>();
  scene().EndConstruction();
}

// The scenes are unloaded in the body, while the store, input and joystick still exist. Members
// die in reverse order of declaration, joystick first, so the script has to be detached before
// that.
VehicleFixture::~VehicleFixture() {
  input.DetachScript();
  engine.scenes().UnloadAll();
  PathRepeater::Repeated = true;
  CutSandSound::Stop();
}

// Each stage finishes for the whole list before the next begins, so a component's StartAsync can
// rely on every listed AwakeAsync having been called. The list is gathered once: a component added
// during a stage, or after this call, gets nothing until RunStages is called again, and that
// repeats the stages for the earlier ones too.
void VehicleFixture::RunStages() {
  std::vector<AsyncMono*> staged;
  scene().FindObjectsOfType(staged);
  for (AsyncMono* s : staged) s->AwakeAsync();
  for (AsyncMono* s : staged) s->StartAsync();
  for (AsyncMono* s : staged) s->LateStartAsync();
}

PlayerController& VehicleFixture::MakeVehicle(const glm::vec3& position) {
  scene().BeginConstruction();
  vl::GameObject& v = scene().CreateGameObject("Vehicle", &level->transform());
  v.SetTag("Player");
  v.transform().SetPosition(position);
  auto& body = v.AddComponent<vl::Rigidbody>();
  body.useGravity = false;
  body.freezePositionY = true;
  body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
  auto& box = v.AddComponent<vl::BoxCollider>();
  box.size = glm::vec3(1.6f, 1.0f, 2.4f);
  // With a height of 1.0 the box spans 0.2 to 1.2 above the vehicle's origin.
  box.center = glm::vec3(0.0f, 0.7f, 0.0f);  // clear of the ground
  auto& controller = v.AddComponent<PlayerController>();
  controller.rb = &body;
  scene().EndConstruction();
  // The latest vehicle replaces any earlier one as the player's controller.
  player->Controller = &controller;
  return controller;
}

PlaneTransformsGridGenerator& VehicleFixture::MakePlane(const glm::vec3& centre, float size, int density,
                                                        ResourceType type, bool generate) {
  scene().BeginConstruction();
  const std::string name = "Plane" + std::to_string(planes->planeGridGenerators.size());
  vl::GameObject& root = scene().CreateGameObject(name, &level->transform());
  root.transform().SetPosition(centre);
  auto& plane = root.AddComponent<PaintableResourcePlane>();
  plane.curResourceType = type;
  auto& paintable = root.AddComponent<vl::PaintableRenderer>();
  paintable.planeSize = glm::vec2(size);
  paintable.textureWidth = paintable.textureHeight = 32;
  auto& grid = root.AddComponent<PlaneTransformsGridGenerator>();
  grid.paintableResourcePlane = &plane;
  grid.targetPlaneTrans = &root;
  grid.targetPlaneMeshFilter = &paintable;
  grid.targetPlaneMeshRenderer = &paintable;
  grid.cellsDensityX = grid.cellsDensityZ = density;
  grid.isStartDelayDisabled = true;
  vl::GameObject& outline = scene().CreateGameObject("Outline", &root.transform());
  auto& outlineBox = outline.AddComponent<vl::BoxCollider>();
  outlineBox.size = glm::vec3(size, 0.1f, size);
  // Half the 0.1 thickness down, so the top face lies level with the plane's surface.
  outlineBox.center = glm::vec3(0.0f, -0.05f, 0.0f);
  auto& shadows = root.AddComponent<PaintableResourcePlaneShadowsBase>();
  shadows.mainMeshRenderer = &paintable;
  outline.AddComponent<PaintableResourcePlaneCollider>().paintableResourcePlaneShadowsBase = &shadows;
  auto& container = outline.AddComponent<PaintableCollidersContainer>();
  container.Colliders.emplace_back(&outlineBox);
  grid.PaintableColliders = &container;
  scene().EndConstruction();
  planes->planeGridGenerators.emplace_back(&grid);
  // The plane is already listed by now, so with `generate` false it can still be found through the
  // holder and have its density changed before its grid is made.
  if (generate) grid.GenerateGrid();
  return grid;
}

// Created at the scene's root rather than under the level.
vl::BoxCollider& VehicleFixture::MakeBox(const glm::vec3& centre, const glm::vec3& size, const char* name) {
  scene().BeginConstruction();
  vl::GameObject& go = scene().CreateGameObject(name);
  go.transform().SetPosition(centre);
  auto& box = go.AddComponent<vl::BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  scene().EndConstruction();
  return box;
}

}  // namespace game::testing
