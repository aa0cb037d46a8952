#pragma once
// ItemSpawner: what a gold chest throws out when it opens (gold pieces, collection pieces).
//
// Its objects are made when the level is made, inactive under the spawner: spawnObjectsCount instances of
// spawnObject, plus spawnTemplate, an inactive object placed by hand under the chest. The level registry
// looks among them for collection pieces, so a piece hidden in a chest counts among the level's pieces
// before the chest is opened, and throwing them costs no instantiation in play.
//
// SIMPLE puts every object at one point (optionally shifted at random); SPIRAL throws them one after another
// in widening rings around the spawner, waves of dropPerWaveCount, each object jumping to its place.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"

namespace game {

class ItemSpawner;

enum class SPAWN_TYPE : int32_t { SIMPLE = 0, SPIRAL = 1 };
enum class COORD_TYPE : int32_t { WORLD = 0, LOCAL = 1 };

struct SpawnParametres {
  std::string name = "Unknown spawn type";
  int spawnObjectsCount = 0;                         // copied from the spawner before each spawn
  std::vector<vl::Ref<vl::GameObject>> spawnedObjects;  // appended by the spiral layout
  ItemSpawner* spawner = nullptr;
};

struct SimpleSpawnParametres : SpawnParametres {
  SimpleSpawnParametres() { name = "Simple Spawn Parametres"; }
  vl::Ref<vl::GameObject> spawnPosTrans;  // the point, unless isUseCertainSpawnPos
  bool isUseCertainSpawnPos = false;
  COORD_TYPE coordType = COORD_TYPE::WORLD;
  glm::vec3 spawnPos{0.0f};  // LOCAL: added to the spawner's position
  bool isUseRandomization = false;
  glm::vec2 xSpawnShiftRandLimits{-0.1f, 0.1f};  // metres (min, max)
  glm::vec2 zSpawnShiftRandLimits{-0.1f, 0.1f};
};

struct SpiralSpawnParametres : SpawnParametres {
  SpiralSpawnParametres() { name = "Spiral Spawn Parametres"; }
  int dropPerWaveCount = 5;      // 0: one ring that never widens
  float initRadius = 0.3f;       // metres
  float radiusIncrement = 0.2f;  // metres per wave
  float initAngle = 0;           // radians
  float angleIncrement = 15;     // radians per drop (15 rad scatters drops around the ring)
  float delayBetweenDrop = 0.1f;   // seconds
  float delayBetweenWawes = 0.3f;  // seconds after a wave's last drop
  bool isUseJumpTween = true;
  float jumpStrength = 1;            // metres of arc
  float jumpStrengthIncrement = 0.3f;  // per wave
  float jumpDuration = 0.3f;         // seconds
  glm::vec3 spawnPos{0.0f};          // the spawner's position at each spawn
};

class ItemSpawner : public vl::Component {
 public:
  vl::TemplateRef spawnObject;             // instanced spawnObjectsCount times at creation
  int spawnObjectsCount = 10;
  vl::Ref<vl::GameObject> spawnTemplate;   // a hand-placed inactive object thrown with them; none: nothing
  bool isCanRespawnObjects = false;
  SPAWN_TYPE currentSpawnType = SPAWN_TYPE::SPIRAL;
  SimpleSpawnParametres simpleSpawnParametres;
  SpiralSpawnParametres spiralSpawnParametres;
  bool isItemsSpawned = false;

  // Throws the objects out (nothing when spawned already and not respawnable). The spiral runs over the
  // next frames on this spawner; the completion argument is not used.
  void SpawnItems(std::function<void()> onComplete = {});
  // The objects it throws, prepared and hand-placed, in throwing order.
  const std::vector<vl::Ref<vl::GameObject>>& Objects() const { return objects_; }
  // Back to unspawned with its objects inactive under it again (a boat's chest brought back).
  void ResetItems();

  void Awake() override;   // makes the objects
  void Update() override;  // the spiral's drops, one at a time

 private:
  void SpawnSimple();
  void DropNext();
  // The spiral under way (kept here rather than in a routine: a throw in play allocates nothing).
  struct Spiral {
    bool running = false;
    int next = 1;      // drop number, 1-based
    float wait = 0;    // seconds to the next drop
    float r = 0, a = 0, s = 0;
    glm::vec3 origin{0.0f};
  } spiral_;
  void Throw(vl::GameObject& object, const glm::vec3& at);
  std::vector<vl::Ref<vl::GameObject>> objects_;
  vl::RandomStream rng_;  // the simple layout's shifts; its own stream, taken at Awake
};

}  // namespace game
