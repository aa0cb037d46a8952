/*
 * Keeps one process-wide list of live sand pieces and spawns new ones from the piece pool. Both
 * spawn paths end in the piece's own setup, which puts it on the list, so spawning here does not
 * call Add.
 */
#include "game/digging/resource_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resources_options.h"

namespace game {
namespace {

// Built on first use, so it does not depend on the order of static initialisation. The reserve is
// no limit: a longer list simply grows.
std::vector<MeshParticles*>& Live() {
  static std::vector<MeshParticles*> pieces = [] {
    std::vector<MeshParticles*> v;
    v.reserve(ResourceManager::kCapacity);
    return v;
  }();
  return pieces;
}

// Falls back to white; a missing row is reported, a missing options table is not.
glm::vec4 RowColor(ResourceType type) {
  const ResourcesOptions* options = ResourcesOptions::Instance;
  if (!options) return glm::vec4(1.0f);
  if (const ResourceInfo* info = options->GetResourceInfoByType(type)) return info->Color;
  options->ReportMissingRow(type, "ResourceManager");
  return glm::vec4(1.0f);
}

}  // namespace

MeshParticles* ResourceManager::Spawn(ResourceType type, const glm::vec3& position) {
  return Spawn(type, position, RowColor(type));
}

MeshParticles* ResourceManager::Spawn(ResourceType type, const glm::vec3& position, const glm::vec4& color) {
  MeshParticlesPool* pool = MeshParticlesPool::Instance;
  MeshParticles* piece = pool ? pool->GetObject() : nullptr;
  if (!piece) return nullptr;
  // Placed before setup starts the spawn animation, and coloured after it.
  piece->transform().SetPosition(position);
  piece->SetupByResourceType(type, true);
  piece->SetupColor(color);
  return piece;
}

void ResourceManager::SetupByType(MeshParticles& piece, ResourceType type, bool playAnimation) {
  piece.SetupByResourceType(type, playAnimation);
  piece.SetupColor(RowColor(type));
}

void ResourceManager::Add(MeshParticles* piece) {
  auto& v = Live();
  if (piece && std::find(v.begin(), v.end(), piece) == v.end()) v.push_back(piece);
}

void ResourceManager::Remove(MeshParticles* piece) {
  auto& v = Live();
  auto it = std::find(v.begin(), v.end(), piece);
  if (it != v.end()) v.erase(it);
}

// This is the live list, not a copy: adding or removing pieces while looping over it invalidates
// the loop.
const std::vector<MeshParticles*>& ResourceManager::Get() { return Live(); }

void ResourceManager::Clear() {
  auto& v = Live();
  // Without a pool the list is still emptied.
  if (MeshParticlesPool* pool = MeshParticlesPool::Instance)
    for (MeshParticles* piece : v) pool->Return(*piece);  // a return never touches this list
  v.clear();
}

}  // namespace game
