// Values in templates and levels that cannot work: clamped with one warning naming the file and the data
// path of the value, or refused so that the instance (and with it the level) does not build.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "game/digging/balls_snake.h"
#include "game/digging/loose_pieces_sweeper.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resources_spheres_manipulator.h"
#include "game/digging/sand_dunes.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/config_check.h"
#include "game/sale/resource_sale_handle.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// Parses template text given inline. `path` stands in for the file name and is what the warnings
// and errors tested below must quote.
std::shared_ptr<const vl::Template> Parse(const std::string& text, const std::string& path,
                                          const vl::Template::NestedLoader& nested = {}) {
  // Used when a test's template refers to no other. The lambda has no return statement, so it
  // depends on Fail not coming back.
  const vl::Template::NestedLoader none =
      [](const std::string& p, const vl::DataNode& where) -> std::shared_ptr<const vl::Template> {
    where.Fail("no template " + p + " here");
  };
  // A loader left at its default `{}` tests false and gives way to `none`; a caller's own loader
  // is passed on unchanged.
  return vl::Template::Parse(text, path, nested ? nested : none);
}

int Warnings(const vl::LogCapture& log) {
  int n = 0;
  // The comparison yields 0 or 1, so entries of other levels leave the sum as it is.
  for (const vl::LogEntry& e : log.Entries()) n += e.level == vl::LogLevel::Warning;
  return n;
}

// Runs each test with the game's component checks installed. The derived destructor runs before
// the base fixture's, so the checks are cleared while the base fixture still stands.
class TemplateValuesCheck : public vl::testing::EngineFixture {
 protected:
  TemplateValuesCheck() { InstallComponentChecks(); }
  // The check is set through a free function, not held by the fixture, so it has to be cleared
  // here or it would stay in force for later tests.
  ~TemplateValuesCheck() override { vl::SetComponentCheck({}); }

  // The root of an inactive object holding one component, or nullptr with the error.
  vl::GameObject* Build(const std::string& path, const std::string& component, std::string& error) {
    // `component` is pasted in unchanged and must be one complete JSON object. It becomes the sole
    // entry of the array, which is why the expected data paths begin with components[0].
    const auto tmpl = Parse(R"({"name": "Root", "active": false, "components": [)" + component + "]}", path);
    // The object goes into the fixture's scene, so a test of a refused build can look there for
    // leftovers.
    return vl::TryInstantiate(*tmpl, scene(), {}, error);
  }
};

// A value out of range is replaced by the nearest end of its range: sweepInterval 1e9 becomes 60
// and movementSpeed -6.5 becomes 0.1. The build still succeeds. The grid generator case also sets
// cellsDensityZ to 30; since just one warning is allowed, that second value must pass without one.
TEST_F(TemplateValuesCheck, ValuesThatCannotWorkAreClampedWithOneWarningNamingFileAndPath) {
  struct Case {
    const char* component;
    // Returns double so that integer and floating-point fields fit one table.
    std::function<double(vl::GameObject&)> read;
    double expect;
    // Matched as a substring right after the file path, so a row may stop before the sane range
    // and the replacement value, as the pourInterval row does.
    const char* warned;  // the warning's start; nullptr: none
  } const cases[] = {
      {R"({"type": "ResourcesSpheresManipulator", "maxSpheresCount": 0})",
       [](vl::GameObject& o) { return o.GetComponent<ResourcesSpheresManipulator>()->maxSpheresCount; }, 1,
       "components[0].maxSpheresCount: 0 cannot work (sane: 1 to 100); using 1"},
      {R"({"type": "ResourcesSpheresManipulator", "pourInterval": -0.5})",
       [](vl::GameObject& o) { return o.GetComponent<ResourcesSpheresManipulator>()->pourInterval; }, 0,
       "components[0].pourInterval: -0.5 cannot work"},
      {R"({"type": "ResourcesSpheresManipulator", "pourPerTick": 3})",
       [](vl::GameObject& o) { return o.GetComponent<ResourcesSpheresManipulator>()->pourPerTick; }, 3,
       nullptr},
      {R"({"type": "ResourcesSphere", "scaleChangeCoef": -0.01})",
       [](vl::GameObject& o) { return o.GetComponent<ResourcesSphere>()->scaleChangeCoef; }, 0,
       "components[0].scaleChangeCoef: -0.01 cannot work"},
      {R"({"type": "BallsSnake", "spacing": 0})",
       [](vl::GameObject& o) { return o.GetComponent<BallsSnake>()->spacing; }, 0.1,
       "components[0].spacing: 0 cannot work"},
      {R"({"type": "LoosePiecesSweeper", "sweepInterval": 1e9})",
       [](vl::GameObject& o) { return o.GetComponent<LoosePiecesSweeper>()->sweepInterval; }, 60,
       "components[0].sweepInterval: 1e+09 cannot work (sane: 0.05 to 60); using 60"},
      {R"({"type": "PlaneTransformsGridGenerator", "cellsDensityX": -4, "cellsDensityZ": 30})",
       [](vl::GameObject& o) { return o.GetComponent<PlaneTransformsGridGenerator>()->cellsDensityX; }, 1,
       "components[0].cellsDensityX: -4 cannot work"},
      {R"({"type": "CollectableSandStacksManager", "particlesPerDropCount": 0})",
       [](vl::GameObject& o) {
         return o.GetComponent<CollectableSandStacksManager>()->particlesPerDropCount;
       },
       1, "components[0].particlesPerDropCount: 0 cannot work"},
      {R"({"type": "SandDunes", "minYScaleValue": 1.5})",
       [](vl::GameObject& o) { return o.GetComponent<SandDunes>()->minYScaleValue; }, 0.99,
       "components[0].minYScaleValue: 1.5 cannot work"},
      {R"({"type": "MeshParticlesPool", "_prewarmCount": -240})",
       [](vl::GameObject& o) { return o.GetComponent<MeshParticlesPool>()->_prewarmCount; }, 0,
       "components[0]._prewarmCount: -240 cannot work (sane: 0 to 20000); using 0"},
      {R"({"type": "ResourceSaleHandle", "_groupSize": 0})",
       [](vl::GameObject& o) { return o.GetComponent<ResourceSaleHandle>()->_groupSize; }, 1,
       "components[0]._groupSize: 0 cannot work"},
      {R"({"type": "PlayerController", "movementSpeed": -6.5})",
       [](vl::GameObject& o) { return o.GetComponent<PlayerController>()->movementSpeed; }, 0.1,
       "components[0].movementSpeed: -6.5 cannot work"},
      {R"({"type": "LevelStepProgression", "_steps": [{"TargetProgress": 0.4}, {"TargetProgress": 7}]})",
       [](vl::GameObject& o) { return o.GetComponent<LevelStepProgression>()->_steps[1].TargetProgress; }, 1,
       "components[0]._steps[1].TargetProgress: 7 cannot work (sane: 0 to 1); using 1"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A file of its own per case: a place warned about once is not warned about again.
    const std::string path = "Templates/Bad" + std::to_string(index++) + ".json";
    // Made anew for each case and before Build, so the count covers this case's warnings and none
    // from the case before.
    vl::LogCapture log;
    std::string error;
    vl::GameObject* root = Build(path, c.component, error);
    // Clamping must not refuse the object, and the reader below dereferences the result.
    ASSERT_NE(root, nullptr) << error;
    // 0.1 and 0.99 have no exact binary form, so a float field widened to double would differ from
    // the double in the table. Narrowing both sides to float removes that difference.
    EXPECT_FLOAT_EQ(static_cast<float>(c.read(*root)), static_cast<float>(c.expect));
    // The pourPerTick row: 3 is acceptable, so it must come through unchanged and without a
    // warning.
    if (!c.warned) {
      EXPECT_EQ(Warnings(log), 0);
      continue;
    }
    // An assertion, not an expectation: once a warning has been counted, Entries()[0] exists for
    // the failure message below.
    ASSERT_EQ(Warnings(log), 1);
    // For the first row the text looked for begins "Templates/Bad0.json:
    // components[0].maxSpheresCount: 0 cannot work".
    EXPECT_TRUE(log.ContainsSubstring(path + ": " + c.warned)) << log.Entries()[0].text;
  }
}

TEST_F(TemplateValuesCheck, AnOverrideIsNamedWhereItWasWrittenAndWarnedAboutOnce) {
  // The pool's template is fine; the level that instances it sets the bad value.
  const auto snake = Parse(R"({"name": "Snake", "components": [{"type": "BallsSnake", "spacing": 1.4}]})",
                           "Templates/GoodSnake.json");
  const std::string level = R"({"name": "Level", "active": false, "children": [
      {"template": "Templates/GoodSnake.json", "overrides": {"": {"BallsSnake": {"spacing": -3}}}}]})";
  // Hands out the snake template for whatever path is asked, so the level's reference resolves
  // without a file.
  const auto nested = [&](const std::string&, const vl::DataNode&) { return snake; };
  const auto tmpl = Parse(level, "Levels/Override.json", nested);
  vl::LogCapture log;
  // Three instances of one parsed level. The clamp has to be applied to each of them, while the
  // warning belongs to the place in the file and appears once.
  for (int i = 0; i < 3; ++i) {
    std::string error;
    vl::GameObject* root = vl::TryInstantiate(*tmpl, scene(), {}, error);
    ASSERT_NE(root, nullptr) << error;
    // -3 is raised to 0.1, the same lower bound that the spacing of 0 meets in the table above.
    EXPECT_FLOAT_EQ(root->GetComponentInChildren<BallsSnake>(true)->spacing, 0.1f);
  }
  // A count of 3 would mean that the warning is tied to the instance and not to where the value
  // was written.
  ASSERT_EQ(Warnings(log), 1);
  // The path leads through the level's own overrides. Naming Templates/GoodSnake.json would send
  // the reader to a file whose spacing of 1.4 is fine.
  EXPECT_TRUE(log.ContainsSubstring("Levels/Override.json: children[0].overrides..BallsSnake.spacing: -3"))
      << log.Entries()[0].text;
}

// Both targets lie within 0 to 1, so a range check on each value alone would accept them. The rule
// broken here is between neighbours, and an equal target already counts as not rising.
TEST_F(TemplateValuesCheck, StepTargetsThatDoNotRiseAreRefusedAndNothingIsBuilt) {
  vl::LogCapture log;
  std::string error;
  vl::GameObject* root = Build("Levels/Steps.json",
                               R"({"type": "LevelStepProgression", "_steps": [{"TargetProgress": 0.5},
                                   {"TargetProgress": 0.5}]})",
                               error);
  EXPECT_EQ(root, nullptr);
  // The error points at index 1, the step that fails to exceed the one before it.
  EXPECT_NE(error.find("Levels/Steps.json: components[0]._steps[1].TargetProgress"), std::string::npos)
      << error;
  EXPECT_NE(error.find("step targets must rise"), std::string::npos) << error;
  // "Root" is the name Build gives its object; a refused instance must leave nothing half built in
  // the scene.
  EXPECT_EQ(scene().Find("Root"), nullptr);
}

}  // namespace
}  // namespace game
