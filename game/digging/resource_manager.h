#pragma once
// ResourceManager: the registry of live sand pieces, and where pieces are spawned. A piece joins the list
// when it is set up (MeshParticles::SetupByResourceType) and leaves it when it becomes a unit, goes back to
// its pool or is destroyed. Clear, called when a game is prepared, returns every listed piece to the pool,
// so pieces of the previous level are never counted in the next one.
//
// The list is reserved for 500 pieces; Get's order is the order pieces were set up. Main thread only.
#include <cstddef>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "game/digging/resource_type.h"

namespace game {

class MeshParticles;

class ResourceManager {
 public:
  static constexpr std::size_t kCapacity = 500;

  ResourceManager() = delete;

  // A piece from MeshParticlesPool at `position`, set up with its spawn jump, in the colour of the type's
  // row (a type without a row is reported and shows yellow). nullptr without a pool.
  static MeshParticles* Spawn(ResourceType type, const glm::vec3& position);
  static MeshParticles* Spawn(ResourceType type, const glm::vec3& position, const glm::vec4& color);
  // Type and row colour without the pool (restoring saved pieces, usually without animation).
  static void SetupByType(MeshParticles& piece, ResourceType type, bool playAnimation);

  static void Add(MeshParticles* piece);     // once; a listed piece stays where it is
  static void Remove(MeshParticles* piece);  // keeps the order of the others
  static const std::vector<MeshParticles*>& Get();
  static void Clear();
};

}  // namespace game
