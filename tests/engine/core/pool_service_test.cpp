/*
 * Exercises the scene's object pools: spawning, returning, prewarming, and what happens when
 * pooled objects are destroyed elsewhere or the service is misused. The fixture registers two
 * pools whose factories count the objects they make, so a test tells reuse from creation by
 * looking at that counter. A spawned object is placed and activated; a despawned one is
 * deactivated and waits for the next spawn from its pool. Spark components record how often they
 * were enabled and where they stood at that moment, which shows the order of placing and enabling.
 */
#include "engine/core/pool_service.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace vl {
namespace {

struct Spark : Component {
  int enables = 0;
  int disables = 0;
  // World position seen from inside OnEnable. It would hold an old position if the pool activated
  // the object before placing it.
  glm::vec3 positionAtEnable{0.0f};
  void OnEnable() override {
    ++enables;
    positionAtEnable = transform().position();
  }
  void OnDisable() override { ++disables; }
};

class PoolTest : public testing::EngineFixture {
 protected:
  PoolTest() {
    // The holder has to exist before the registration below, which passes its pointer as the
    // parent for waiting sparks. The smoke pool is registered without one.
    holder = &scene().CreateGameObject("Pool holder").transform();
    pools().Register("spark", Factory("Spark"), holder);
    pools().Register("smoke", Factory("Smoke"));
  }
  PoolService& pools() { return PoolService::Of(scene()); }
  PoolFactory Factory(std::string name) {
    // The lambda keeps `this` to reach the shared counter, so the factories must not be called
    // after the fixture is gone. The name is copied, since the parameter ends with this call.
    return [this, name](Scene& s) {
      GameObject& g = s.CreateGameObject(name + " " + std::to_string(++made));
      g.AddComponent<Spark>();
      return &g;
    };
  }
  GameObject* Spawn(const char* id, glm::vec3 at = glm::vec3(0.0f)) {
    // glm takes w first, so this is the identity rotation.
    return pools().Spawn(id, at, glm::quat(1, 0, 0, 0));
  }

  Transform* holder = nullptr;
  // Counts the objects made by both factories together, not per pool; it also numbers their names,
  // starting at 1.
  int made = 0;
};

TEST_F(PoolTest, SpawnReusesADespawnedObject) {
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  GameObject* first = pools().Spawn("spark", glm::vec3(1, 2, 3), turned);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->transform().parent(), nullptr);
  // The very first spawn must also place the object before OnEnable, even though the factory has
  // only just built it.
  EXPECT_EQ(first->GetComponent<Spark>()->positionAtEnable, glm::vec3(1, 2, 3));
  EXPECT_TRUE(pools().IsSpawned(*first));

  EXPECT_TRUE(pools().Despawn(*first));
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform().parent(), holder);
  EXPECT_FALSE(pools().IsSpawned(*first));
  EXPECT_EQ(pools().waitingCount("spark"), 1);

  GameObject* again = Spawn("spark", glm::vec3(-4, 0, 0));
  EXPECT_EQ(again, first);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform().parent(), nullptr);
  EXPECT_EQ(again->GetComponent<Spark>()->positionAtEnable, glm::vec3(-4, 0, 0));  // placed before OnEnable
  EXPECT_EQ(again->GetComponent<Spark>()->enables, 2);
  EXPECT_EQ(pools().waitingCount("spark"), 0);
}

// The position given is in world space even with a parent: (11, 1, 0) under a vehicle at (10, 0,
// 0) becomes the local position (1, 1, 0).
TEST_F(PoolTest, SpawnPlacesUnderAParentAtAWorldPose) {
  GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.transform().SetPosition(glm::vec3(10, 0, 0));
  GameObject* g = pools().Spawn("smoke", glm::vec3(11, 1, 0), glm::quat(1, 0, 0, 0), &vehicle.transform());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->transform().parent(), &vehicle.transform());
  EXPECT_EQ(g->transform().localPosition(), glm::vec3(1, 1, 0));
}

// Prewarm takes the number that should be waiting, not the number to add, and returns how many it
// made: 5 into an empty pool, then 0, then 2 to get from 5 to 7.
TEST_F(PoolTest, PrewarmFillsThePoolWithInactiveObjects) {
  EXPECT_EQ(pools().Prewarm("spark", 5), 5);
  EXPECT_EQ(pools().Prewarm("spark", 5), 0);
  EXPECT_EQ(pools().Prewarm("spark", 7), 2);
  EXPECT_EQ(pools().waitingCount("spark"), 7);
  EXPECT_EQ(holder->childCount(), 7u);
  for (Transform* child : holder->children()) {
    EXPECT_FALSE(child->gameObject().activeSelf());
    EXPECT_FALSE(child->gameObject().GetComponent<Spark>()->isAwake());  // awakes at its first spawn
  }
  GameObject* first = Spawn("spark", glm::vec3(0, 5, 0));
  EXPECT_EQ(first->GetComponent<Spark>()->enables, 1);
  EXPECT_EQ(first->GetComponent<Spark>()->positionAtEnable, glm::vec3(0, 5, 0));
  // With the spawn above these six use up all 7 prewarmed objects, so the counter stays at 7 until
  // the next spawn.
  for (int i = 0; i < 6; ++i) ASSERT_NE(Spawn("spark"), nullptr);
  EXPECT_EQ(made, 7);
  ASSERT_NE(Spawn("spark"), nullptr);
  EXPECT_EQ(made, 8);  // an empty pool makes a new object
}

TEST_F(PoolTest, DespawnAllReturnsEverySpawnedObject) {
  std::vector<GameObject*> out;
  for (int i = 0; i < 3; ++i) out.push_back(Spawn("spark"));
  for (int i = 0; i < 2; ++i) out.push_back(Spawn("smoke"));
  // One of the three sparks goes back early, so the later DespawnAll calls find 2 smokes, then the
  // 2 remaining sparks, then nothing.
  pools().Despawn(*out[1]);
  EXPECT_EQ(pools().DespawnAll("smoke"), 2);
  EXPECT_EQ(pools().spawnedCount("spark"), 2);
  EXPECT_EQ(pools().DespawnAll(), 2);
  EXPECT_EQ(pools().DespawnAll(), 0);
  for (GameObject* g : out) {
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(pools().IsSpawned(*g));
  }
  EXPECT_EQ(pools().waitingCount("spark"), 3);
  EXPECT_EQ(pools().waitingCount("smoke"), 2);
  // Three sparks and two smokes match what is waiting in each pool, so nothing new is made.
  for (int i = 0; i < 5; ++i) Spawn(i < 3 ? "spark" : "smoke");
  EXPECT_EQ(made, 5);
}

TEST_F(PoolTest, ObjectsDestroyedByOthersAreDroppedNotReused) {
  // Destroyed while waiting (even before the end of the frame) and while out in the scene.
  GameObject* waiting = Spawn("spark");
  pools().Despawn(*waiting);
  // The frame hasn't ended, so the object still exists but is marked for destruction. The next
  // spawn must pass over it, or it would hand out an object about to vanish.
  scene().Destroy(*waiting);
  GameObject* fresh = Spawn("spark");
  EXPECT_NE(fresh, waiting);
  EXPECT_EQ(made, 2);
  scene().Destroy(*fresh);
  Step();
  EXPECT_EQ(pools().spawnedCount("spark"), 0);
  EXPECT_EQ(pools().DespawnAll(), 0);
  EXPECT_EQ(pools().waitingCount("spark"), 0);
  ASSERT_NE(Spawn("spark"), nullptr);
  EXPECT_EQ(made, 3);
}

TEST_F(PoolTest, ManyObjectsDestroyedWhileOutKeepTheBookkeepingRight) {
  std::vector<GameObject*> out;
  for (int i = 0; i < 40; ++i) out.push_back(Spawn("spark"));
  std::vector<GameObject*> survivors;
  for (int i = 0; i < 40; ++i) {
    // The 20 odd-numbered objects are destroyed and the 20 even ones kept. The 40 spawned
    // afterwards bring the survivors to 60, which must be the spawned count as well.
    if (i % 2)
      scene().Destroy(*out[i]);
    else
      survivors.push_back(out[i]);
  }
  Step();
  for (int i = 0; i < 40; ++i)
    survivors.push_back(Spawn("spark"));  // sweeps the destroyed entries on the way
  EXPECT_EQ(pools().spawnedCount("spark"), 60);
  for (GameObject* g : survivors) EXPECT_TRUE(pools().Despawn(*g)) << g->name();
  EXPECT_EQ(pools().spawnedCount("spark"), 0);
  EXPECT_EQ(pools().waitingCount("spark"), 60);
}

TEST_F(PoolTest, MisuseIsReportedAndHarmless) {
  LogCapture log;
  EXPECT_EQ(Spawn("nope"), nullptr);
  EXPECT_TRUE(log.Contains("Pool: no pool named 'nope'"));
  EXPECT_EQ(pools().Prewarm("nope", 3), 0);

  pools().Register("broken", [](Scene&) { return nullptr; });
  EXPECT_EQ(Spawn("broken"), nullptr);
  EXPECT_TRUE(log.Contains("Pool: the factory of 'broken' made no object"));

  pools().Register("empty", nullptr);
  EXPECT_TRUE(log.Contains("Pool: 'empty' has no factory; not registered"));
  // A null factory is refused at registration, whereas a factory that returns null is accepted and
  // reported when something is spawned from it.
  EXPECT_FALSE(pools().HasPool("empty"));

  GameObject& stranger = scene().CreateGameObject("Stranger");
  EXPECT_FALSE(pools().Despawn(stranger));
  EXPECT_TRUE(log.Contains("Pool: 'Stranger' was not spawned by a pool"));
  EXPECT_TRUE(stranger.activeSelf());

  GameObject* g = Spawn("spark");
  EXPECT_TRUE(pools().Despawn(*g));
  EXPECT_FALSE(pools().Despawn(*g));  // already waiting: not pooled twice
  EXPECT_EQ(pools().waitingCount("spark"), 1);
  // The refused second Despawn must not run OnDisable again either.
  EXPECT_EQ(g->GetComponent<Spark>()->disables, 1);
}

}  // namespace
}  // namespace vl
