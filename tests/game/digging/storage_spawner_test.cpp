// The resource spawner: a dug cell makes one piece at every active spawn point near it, with the spawn
// chance drawn per point (r in 0..99 spawns when r < chance).
#include "engine/core/game_object.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/resource_manager.h"
#include "game/digging/target_resource_spawner.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

TEST(TargetResourceSpawnerChance, SpawnsExactlyWhenTheDrawIsBelowTheChance) {
  struct Case {
    int chance;
    int draw;
    bool spawns;
  };
  const Case cases[] = {
      {100, 0, true}, {100, 99, true},  // 100: always
      {0, 0, false},  {0, 99, false},   // 0: never, not even on a draw of 0
      {1, 0, true},   {1, 1, false},   {50, 49, true}, {50, 50, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TargetResourceSpawner::PassesChance(c.chance, c.draw), c.spawns)
        << c.chance << " vs " << c.draw;
}

class SpawnerTest : public ShovelFixture {
 protected:
  // A spawner with points along X at the given offsets (metres); `inactive` marks the point switched off.
  TargetResourceSpawner& MakeSpawner(std::initializer_list<float> xs, int inactive = -1) {
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("Spawner");
    int i = 0;
    for (float x : xs) {
      vl::GameObject& p = scene().CreateGameObject("Point", &root.transform());
      p.transform().SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
      p.AddComponent<ResourceSpawnPoint>();
      if (i++ == inactive) p.SetActive(false);
    }
    auto& spawner = root.AddComponent<TargetResourceSpawner>();
    scene().EndConstruction();
    spawner.SetSeed(7);
    return spawner;
  }
};

TEST_F(SpawnerTest, APieceAtEveryActivePointWithinRangeOfTheCell) {
  // Points at 0, 0.5, 0.7 (0.49 squared metres: beyond 0.4) and an inactive one at 0.1.
  TargetResourceSpawner& spawner = MakeSpawner({0.0f, 0.5f, 0.7f, 0.1f}, 3);
  ASSERT_EQ(spawner._points.size(), 4u) << "inactive points are collected too";
  const int made = spawner.SpawnResource(ResourceType::PINK, glm::vec3(0.0f));
  EXPECT_EQ(made, 2);
  ASSERT_EQ(ResourceManager::Get().size(), 2u);
  for (MeshParticles* piece : ResourceManager::Get()) {
    EXPECT_EQ(piece->resType, ResourceType::PINK);
    EXPECT_NEAR(piece->transform().position().y, 0.3f, 1e-5f) << "at the point plus its offset";
  }
}

TEST_F(SpawnerTest, ChanceZeroNeverSpawnsAndSpawningCanBeSwitchedOff) {
  TargetResourceSpawner& spawner = MakeSpawner({0.0f, 0.1f, -0.1f});
  spawner.chance = 0;
  int made = 0;
  for (int cell = 0; cell < 300; ++cell) made += spawner.SpawnResource(ResourceType::BLUE, glm::vec3(0.0f));
  EXPECT_EQ(made, 0) << "900 draws, none of them spawns";

  spawner.chance = 100;
  params->isMeshParticlesSpawnEnabled = false;
  EXPECT_EQ(spawner.SpawnResource(ResourceType::BLUE, glm::vec3(0.0f)), 0);
  params->isMeshParticlesSpawnEnabled = true;
  EXPECT_EQ(spawner.SpawnResource(ResourceType::BLUE, glm::vec3(0.0f)), 3);
}

TEST_F(SpawnerTest, ChanceFiftySpawnsAboutHalfTheTime) {
  TargetResourceSpawner& spawner = MakeSpawner({0.0f});
  spawner.chance = 50;
  int made = 0;
  for (int cell = 0; cell < 400; ++cell) {
    made += spawner.SpawnResource(ResourceType::BLUE, glm::vec3(0.0f));
    ResourceManager::Clear();
  }
  EXPECT_GT(made, 140);
  EXPECT_LT(made, 260);
}

}  // namespace
}  // namespace game::testing
