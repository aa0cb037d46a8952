// The shipped digging data: every template of Templates/Resources loads and instantiates, and the resource
// table has one readable row per kind, in a progression from soft cheap sand to hard valuable sand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "digging_fixture.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resources_options.h"

namespace game::testing {
namespace {

using ShippedData = DiggingFixture;

// Loads the templates one after another into the same scene, so the singletons they bring are all
// still there for the checks after the loop.
TEST_F(ShippedData, ResourceTemplatesInstantiateWithoutErrors) {
  const char* templates[] = {"Templates/Resources/MeshParticles.json",
                             "Templates/Resources/MeshParticleDummy.json", "Templates/Resources/Params.json",
                             "Templates/Resources/ResourcesOptions.json",
                             "Templates/Resources/ResourcePools.json"};
  // (DiggingServices instances the last three; checked apart below, as the singletons are taken.)
  for (const char* path : templates) {
    SCOPED_TRACE(path);
    // A new capture for each template, opened before Instantiate, so an error logged while loading
    // is caught and reported under the traced path of the template that caused it.
    vl::LogCapture log;
    vl::GameObject* object = vl::Instantiate(vl::TemplateRef{path}, scene());
    ASSERT_NE(object, nullptr);
    // One frame runs before the log is read, so errors raised in the first frame count as well as
    // those from loading.
    Step();
    for (const vl::LogEntry& e : log.Entries()) EXPECT_NE(e.level, vl::LogLevel::Error) << e.text;
  }
  ASSERT_NE(MeshParticlesPool::Instance, nullptr);
  EXPECT_EQ(MeshParticlesPool::Instance->waitingCount(), 240);
  EXPECT_EQ(MeshParticleDummyPool::Instance->waitingCount(), 600);
  ASSERT_NE(Params::Instance, nullptr);
  EXPECT_TRUE(Params::Instance->isMeshParticlesSpawnEnabled) << "the shipped game digs up pieces";
}

TEST_F(ShippedData, TheDiggingServicesBringTuningTableAndPools) {
  vl::LogCapture log;
  ASSERT_NE(vl::Instantiate(vl::TemplateRef{"Templates/Resources/DiggingServices.json"}, scene()), nullptr);
  Step();
  for (const vl::LogEntry& e : log.Entries()) EXPECT_NE(e.level, vl::LogLevel::Error) << e.text;
  EXPECT_NE(Params::Instance, nullptr);
  ASSERT_NE(ResourcesOptions::Instance, nullptr);
  // The literal pins the number of shipped rows, so adding a kind means changing it here; the next
  // test follows ResourcesOptions::Length by itself.
  EXPECT_EQ(ResourcesOptions::Instance->resourcesInfos.size(), 26u);
  ASSERT_NE(MeshParticleDummyPool::Instance, nullptr);
  EXPECT_EQ(MeshParticleDummyPool::Instance->waitingCount(), 600);
}

TEST_F(ShippedData, TheResourceTableHasEveryKindOnceWithDistinctColoursAndAFairProgression) {
  vl::GameObject* object =
      vl::Instantiate(vl::TemplateRef{"Templates/Resources/ResourcesOptions.json"}, scene());
  ASSERT_NE(object, nullptr);
  const ResourcesOptions& table = *object->GetComponent<ResourcesOptions>();
  // As many rows as kinds, together with a row found for each kind in the loop below, leaves no
  // room for a duplicate: a second row for one kind would leave another kind without any.
  ASSERT_EQ(table.resourcesInfos.size(), static_cast<size_t>(ResourcesOptions::Length));
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 0; i < ResourcesOptions::Length; ++i) {
    const auto type = static_cast<ResourceType>(i);
    SCOPED_TRACE(std::string(ResourceTypeName(type)));
    const ResourceInfo* row = table.GetResourceInfoByType(type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Color.a, 1.0f);
    EXPECT_NE(row->Color, glm::vec4(1.0f)) << "pure white would show as yellow";
    // Channels are rounded to 8-bit steps before comparing, so colours that differ by less than a
    // visible step count as the same. For example 0.5 gives 127.5 + 0.5 = 128, and 0.501 gives
    // 128.255, which is cut to 128 too.
    colours.insert({static_cast<int>(row->Color.r * 255 + 0.5f), static_cast<int>(row->Color.g * 255 + 0.5f),
                    static_cast<int>(row->Color.b * 255 + 0.5f)});
    EXPECT_GE(row->coinsCount, 1);
    EXPECT_GE(row->digSlowdownValue, 0.0f);
    EXPECT_LE(row->digSlowdownValue, 60.0f) << "harder would only pin the vehicle to its floor";
  }
  // The set drops repeats, so two kinds that share a rounded colour make it smaller than the
  // number of kinds.
  EXPECT_EQ(colours.size(), static_cast<size_t>(ResourcesOptions::Length));
  // Harder sand pays more: across the dug kinds (clean sand comes from the cleaner, not the ground), coins
  // never fall as the slow-down rises.
  std::vector<const ResourceInfo*> dug;
  for (const ResourceInfo& row : table.resourcesInfos)
    if (row.resType != ResourceType::CLEAN_SAND) dug.push_back(&row);
  // Rows with equal slow-down come out in no fixed order, so kinds that tie must also pay the same
  // for the neighbour check below to hold whatever the order.
  std::sort(dug.begin(), dug.end(),
            [](auto* a, auto* b) { return a->digSlowdownValue < b->digSlowdownValue; });
  // Comparing neighbours is enough to prove the whole sequence never falls; equal pay between two
  // kinds is allowed.
  for (size_t i = 1; i < dug.size(); ++i) EXPECT_GE(dug[i]->coinsCount, dug[i - 1]->coinsCount);
  EXPECT_LE(dug.front()->digSlowdownValue, 1.0f) << "the first sand never slows a new vehicle";
  // After the sort the front is the softest kind and the back the hardest, so if the softest pays
  // 1 coin the hardest must pay at least 10.
  EXPECT_GE(dug.back()->coinsCount, 10 * dug.front()->coinsCount);
}

// Adds one duplicate and one out-of-range row to the constructor's table, then expects the
// complaints right after EndConstruction, with no frame stepped. The rows must therefore be
// appended before that call.
TEST_F(ShippedData, ATableMissingKindsSaysWhichOnes) {
  vl::LogCapture log;
  scene().BeginConstruction();
  auto& table = scene().CreateGameObject("Table").AddComponent<ResourcesOptions>();
  EXPECT_EQ(table.resourcesInfos.size(), 8u) << "the constructor's rows";
  // The constructor's rows take indices 0 to 7, so this duplicate lands at 8 and the next row at
  // 9, the numbers the messages below must name.
  table.resourcesInfos.push_back({ResourceType::PINK, 3.0f, 2, glm::vec4(1, 0, 1, 1)});
  table.resourcesInfos.push_back({static_cast<ResourceType>(40), 3.0f, 2, glm::vec4(1)});
  scene().EndConstruction();
  // CYAN_3 has no row and must be named, while BLUE has one and must not be, so both directions of
  // the check are covered.
  EXPECT_TRUE(log.Contains("ResourcesOptions 'Table': no row for resource type CYAN_3"));
  EXPECT_FALSE(log.Contains("ResourcesOptions 'Table': no row for resource type BLUE"));
  EXPECT_TRUE(
      log.Contains("ResourcesOptions 'Table': resourcesInfos[8]: a second row for PINK is never read"));
  EXPECT_TRUE(log.Contains("ResourcesOptions 'Table': resourcesInfos[9]: 40 is not a resource type"));
  // The appended PINK row says 3.0, so reading 0.35 proves the lookup returned the constructor's
  // row and the duplicate changed nothing.
  EXPECT_EQ(table.GetResourceInfoByType(ResourceType::PINK)->digSlowdownValue, 0.35f) << "the first row wins";
  EXPECT_EQ(table.GetResourceInfoByType(ResourceType::YELLOW)->digSlowdownValue, 0.2f);
}

}  // namespace
}  // namespace game::testing
