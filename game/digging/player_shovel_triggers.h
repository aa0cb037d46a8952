#pragma once
// The shovel's three trigger volumes.
//   main  (PlayerShovelTriggerCollisions): pieces entering it lie in the shovel; its overflow effect takes
//         the surplus of a full shovel.
//   small (PlayerShovelSmallTriggerCollisions): pickups of the level by tag: dunes, chests, gold, collection
//         pieces, building zones, and pieces.
//   push  (PlayerShovelPushTriggerCollisions): in front; shoves loose pieces, breaks decorations, meets
//         bridge entrances.
// A touched collider whose object has no registered component of the expected kind is ignored.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/shovel_overflow_effect.h"

namespace game {

class PlayerShovel;
class Player;
class MeshParticles;

// The sand piece a collider belongs to: registered on its own object, or on the parent piece of one of the
// piece's inner parts. nullptr when none.
MeshParticles* FindPieceOf(vl::Collider& collider);

class PlayerShovelTriggerCollisions : public vl::Component {
 public:
  vl::Ref<PlayerShovel> _shovel;
  vl::Ref<ShovelOverflowEffect> _overflowEffect;

  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;
};

class PlayerShovelSmallTriggerCollisions : public vl::Component {
 public:
  vl::Ref<Player> _player;  // the shovel is reached through the vehicle

  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  PlayerShovel* Shovel() const;
};

class PlayerShovelPushTriggerCollisions : public vl::Component {
 public:
  vl::Ref<PlayerShovel> _shovel;

  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;
};

}  // namespace game
