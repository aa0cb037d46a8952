/*
 * Adds up frame time and, once sweepInterval is reached, makes a pass that ages pieces lying away
 * from the shovel. The age is kept on the piece itself (looseSeconds), so it carries over between
 * passes. A piece that reaches looseLifetime is taken out of the shovel, then off the live list,
 * and last handed to the pool or, without one, deactivated.
 */
#include "game/digging/loose_pieces_sweeper.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

void LoosePiecesSweeper::Awake() { buffer_.reserve(ResourceManager::kCapacity); }

void LoosePiecesSweeper::Update() {
  sinceSweep_ += static_cast<float>(engine().time().deltaTime);
  if (sinceSweep_ < sweepInterval) return;
  // The time really elapsed is passed, not sweepInterval, so ages stay true on slow frames: at 0.2
  // s a frame, an interval of 0.5 fires at 0.6 and adds 0.6.
  Sweep(sinceSweep_);
  sinceSweep_ = 0.0f;
}

void LoosePiecesSweeper::Sweep(float elapsed) {
  const Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  const bool hasShovel = shovel != nullptr;
  glm::vec3 shovelAt(0.0f);
  if (hasShovel) {
    const vl::GameObject* centre = shovel->_shovelCenter.Get();
    shovelAt = centre ? centre->transform().position() : shovel->transform().position();
  }
  const float reach2 = shovelReach * shovelReach;

  // Returning a piece takes it off the live list: walk a copy.
  const std::vector<MeshParticles*>& live = ResourceManager::Get();
  buffer_.assign(live.begin(), live.end());
  for (MeshParticles* piece : buffer_) {
    if (!piece || piece->isJumping) continue;
    if (hasShovel) {
      glm::vec3 d = piece->transform().position() - shovelAt;
      // Height is ignored: a piece 3 m aside and 2 m up counts as within a reach of 3.5, though it
      // is about 3.6 m away.
      d.y = 0.0f;
      if (glm::dot(d, d) <= reach2) {
        piece->looseSeconds = 0.0f;
        continue;
      }
    }
    piece->looseSeconds += elapsed;
    if (piece->looseSeconds < looseLifetime) continue;
    if (shovel) shovel->RemoveMeshParticlesInside(*piece, false);
    ResourceManager::Remove(piece);
    if (MeshParticlesPool* pool = MeshParticlesPool::Instance)
      pool->Return(*piece);
    else
      piece->gameObject().SetActive(false);
    ++swept_;
  }
}

void LoosePiecesSweeper::CheckValues(ConfigCheck& check) {
  // A lifetime of 0 would sweep sand as it spills; an interval of 0 walks every piece every frame.
  check.Clamp("looseLifetime", looseLifetime, 1.0f, 3600.0f);
  check.Clamp("shovelReach", shovelReach, 0.0f, 50.0f);
  check.Clamp("sweepInterval", sweepInterval, 0.05f, 60.0f);
}

VL_REGISTER(LoosePiecesSweeper) {
  vl::ComponentClass<LoosePiecesSweeper>("LoosePiecesSweeper")
      .Field("looseLifetime", &LoosePiecesSweeper::looseLifetime)
      .Field("shovelReach", &LoosePiecesSweeper::shovelReach)
      .Field("sweepInterval", &LoosePiecesSweeper::sweepInterval);
}

}  // namespace game
