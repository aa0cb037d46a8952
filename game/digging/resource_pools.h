#pragma once
// The two pools of sand: MeshParticlesPool (pieces) and MeshParticleDummyPool (stored units). Each is a
// singleton component of the game scene over the engine's PoolService: at creation it declares its pool
// with a factory that instantiates its authored template, and before the first frame (Start, outside any
// template construction: instantiating from inside another construction's Awake would nest brackets) it
// makes _prewarmCount objects, waiting (inactive) under _parent, out of view. GetObject hands out a waiting
// object (a new one when none waits), active and detached to the scene root, and lists it as in play; Return
// takes it back under _parent.
//
// The piece pool's in-play list is what the piece saver records. Objects the level's clean-up despawns
// through the PoolService directly leave the list at its next read. Main thread only.
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/ground/config_check.h"

namespace game {

class MeshParticles;
class MeshParticleDummy;

class ResourcePoolBase : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  vl::TemplateRef _template;        // the object every pooled one is made from
  std::string _key;                 // the PoolService id; the class name when empty
  int32_t _prewarmCount = 0;        // objects made at creation
  bool _awakeOnPrewarm = false;     // made objects awake at once (no first-spawn set-up during play)
  vl::Ref<vl::GameObject> _parent;  // where waiting objects are kept; a root object when none

  const std::string& key() const { return _key; }
  int waitingCount() const;
  int spawnedCount() const;
  int peakOut() const { return peakOut_; }  // the most out at once since the last Reserve (level load)

  // Makes objects until `count` are waiting or out, then has every waiting one out at once (parked far below
  // the level, apart from one another) and back, with the physics world brought up to date in between: the
  // world's storage, the physics lists and the scene's lists grow to that many live objects now, during a
  // level's load, instead of in a frame of play when the count is first reached.
  void Reserve(int count);

 protected:
  void Declare(const char* defaultKey);
  void Prewarm();
  vl::GameObject* SpawnObject(const glm::vec3& position = glm::vec3(0.0f));
  bool DespawnObject(vl::GameObject& object);
  bool IsSpawned(const vl::GameObject& object) const;

 private:
  bool warnedDry_ = false;  // the pool ran dry in play once: said once
  int peakOut_ = 0;
  std::vector<vl::GameObject*> warmScratch_;
};

class MeshParticlesPool final : public ResourcePoolBase {
 public:
  static MeshParticlesPool* Instance;

  MeshParticles* GetObject();  // nullptr (logged) when the template makes no piece
  void Return(MeshParticles& piece);
  const std::vector<MeshParticles*>& InPlay();
  void Forget(MeshParticles& piece);  // a piece being destroyed

  void Awake() override;
  void Start() override { Prewarm(); }
  void OnDestroy() override;

 private:
  std::vector<MeshParticles*> inPlay_;
};

class MeshParticleDummyPool final : public ResourcePoolBase {
 public:
  static MeshParticleDummyPool* Instance;

  MeshParticleDummy* GetObject();  // nullptr (logged) when the template makes no unit
  void Return(MeshParticleDummy& unit);
  const std::vector<MeshParticleDummy*>& InPlay();
  void Forget(MeshParticleDummy& unit);  // a unit being destroyed

  void Awake() override;
  void Start() override { Prewarm(); }
  void OnDestroy() override;

 private:
  std::vector<MeshParticleDummy*> inPlay_;
};

}  // namespace game
