#pragma once
// ChestSpawnZone: brings its chest to chestAppearPosTrans when the vehicle enters its collect trigger; a zone
// without a chest removes itself.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class ChestWithGold;
class ChestSpawnZone;

class ChestSpawnZone : public vl::Component {
 public:
  vl::Ref<ChestWithGold> chestWithGold;
  vl::Ref<vl::GameObject> chestAppearPosTrans;
  bool isOpenChestWhenSpawn = true;  // not used
  void SpawnChest();
};

class ChestSpawnZoneCollectTrigger : public vl::Component {
 public:
  vl::Ref<ChestSpawnZone> chestSpawnZone;
  void OnTriggerEnter(vl::Collider& other) override;
};

}  // namespace game
