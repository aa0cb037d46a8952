#pragma once
// Ball mode (Params isResConvertIntoBalls, a prototype mode, off by default): pieces in the shovel roll into
// a growing sand ball instead of going to the load box. Here only what the shovel calls: the active ball, a
// new ball from a first piece, and sending a piece into a ball, counted per resource type. The ball's growth
// tweens, rolling and the snake it joins come with the sand sources.
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/resource_type.h"

namespace vl {
class GameObject;
}

namespace game {

class MeshParticles;

struct ResourceStack {
  ResourceType resType = ResourceType::YELLOW;
  int32_t elementsCount = 0;
  glm::vec4 targetColor{0.0f};
};

class ResourcesSphere : public vl::Component {
 public:
  std::vector<ResourceStack> resourcesStacks;  // one per resource type met, in order of arrival
  int32_t allElementsCount = 0;
  glm::vec4 modelColor{0.0f};  // the first piece's colour

  // The piece joins the ball: it goes back to its pool and the ball counts one more of its type.
  void SendMeshParticles(MeshParticles& piece);
  // Counts `count` elements of the piece's type; with colorizeModel the ball takes the piece's colour.
  void AddResourceToStackByMeshParticles(const MeshParticles& piece, int count, bool colorizeModel);
};

class ResourcesSpheresManipulator : public vl::Component {
 public:
  vl::Ref<vl::GameObject> resSpheresHolder;  // parent of new balls; this object when empty
  int32_t maxSpheresCount = 5;
  vl::Ref<ResourcesSphere> activeResSphere;

  ResourcesSphere* GetActiveSphere() const { return activeResSphere.Get(); }
  // A new active ball holding `first` as its first element (the piece itself stays with the caller).
  ResourcesSphere* CreateActiveSphere(const MeshParticles& first);
};

}  // namespace game
