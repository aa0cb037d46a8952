#pragma once
// Breakable level objects (decorations, dunes) as the shovel's push volume meets them (tag
// "DestroyableObject"): one with parts bursts apart, one set to break on collision breaks with particles.
// Here the object simply goes; the particle effect and the parts' jumps come with the sand sources.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class DestroyableWithParticles : public vl::Component {
 public:
  bool isNeedAutodestroyByCollision = true;  // the shovel's push breaks it
  bool isNeedVibrateOnDestroy = true;

  // Breaks the object: "Destroy_Props" plays unless muted, then the object is destroyed.
  void DestroyWithParticles(bool mute);

  void Awake() override;
  void OnDestroy() override;
};

class DestroyableExploseAparts : public vl::Component {
 public:
  vl::Ref<vl::GameObject> explosePartsHolder;  // parent of the parts

  bool HasParts() const;  // the holder has at least one child
  void DestroyAndExploseInnerParts();

  void Awake() override;
  void OnDestroy() override;

 private:
  bool exploded_ = false;
};

}  // namespace game
