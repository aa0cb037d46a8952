/*
 * Turns physics trigger events into calls on whatever the shovel touches. Each handler sorts the
 * collider by its object's tag, looks up the component behind it and passes the event on. The main
 * and small volumes both feed the shovel's one list of pieces, while the push volume changes a
 * piece's physics and leaves that list alone. The volumes keep no state of their own, so dunes,
 * zones, pieces and bridge entrances rely on an exit call following each enter call.
 */
#include "game/digging/player_shovel_triggers.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/balls_bridge.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/player_shovel.h"
#include "game/digging/sand_dunes.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle_contact.h"
#include "game/toolkit/component_registry.h"

namespace game {

// The collider's own object is tried first and the body's object second, so a collider on an inner
// part still resolves to the piece that holds the rigidbody.
MeshParticles* FindPieceOf(vl::Collider& collider) {
  if (MeshParticles* piece = ComponentRegistry<MeshParticles>::Find(collider.gameObject())) return piece;
  if (vl::Rigidbody* body = collider.attachedRigidbody())
    return ComponentRegistry<MeshParticles>::Find(body->gameObject());
  return nullptr;
}

// ---- Main volume ------------------------------------------------------------------------------------------

void PlayerShovelTriggerCollisions::OnTriggerEnter(vl::Collider& other) {
  PlayerShovel* shovel = _shovel.Get();
  // The tag is read from the touched object, not from the body's object, so an inner part has to
  // carry the tag itself to get as far as the lookup.
  if (!shovel || !other.gameObject().CompareTag("MeshParticle")) return;
  if (MeshParticles* piece = FindPieceOf(other)) shovel->OnMainVolumeEnter(*piece, _overflowEffect.Get());
}

// Needs no overflow effect: leaving only updates the shovel, and surplus is handled on entry.
void PlayerShovelTriggerCollisions::OnTriggerExit(vl::Collider& other) {
  PlayerShovel* shovel = _shovel.Get();
  if (!shovel || !other.gameObject().CompareTag("MeshParticle")) return;
  if (MeshParticles* piece = FindPieceOf(other)) shovel->OnMainVolumeExit(*piece);
}

// ---- Small volume -----------------------------------------------------------------------------------------

PlayerShovel* PlayerShovelSmallTriggerCollisions::Shovel() const {
  // Looked up at each call, so a vehicle that gets another shovel is followed; without a vehicle,
  // pieces are ignored.
  const Player* player = _player.Get();
  return player ? player->Shovel.Get() : nullptr;
}

void PlayerShovelSmallTriggerCollisions::OnTriggerEnter(vl::Collider& other) {
  vl::GameObject& object = other.gameObject();
  if (object.CompareTag("SandDunes")) {
    if (SandDunesInnerPart* part = ComponentRegistry<SandDunesInnerPart>::Find(object))
      part->SetPlayerInside(true);
  } else if (object.CompareTag("GoldChest")) {
    if (IVehicleContact* chest = ComponentRegistry<IVehicleContact>::Find(object)) chest->OnVehicleEnter();
  } else if (object.CompareTag("Gold")) {
    if (IVehicleContact* gold = ComponentRegistry<IVehicleContact>::Find(object))
      gold->OnVehicleEnter();
    else
      vl::LogWarning("missing gold component");
  } else if (object.CompareTag("CollectionItemPiece")) {
    if (IVehicleContact* piece = ComponentRegistry<IVehicleContact>::Find(object)) piece->OnVehicleEnter();
  } else if (object.CompareTag("EnvZone")) {
    // Zones are fetched from the object itself, while chests, gold and collection pieces go
    // through the component registry.
    if (IVehicleContact* zone = object.GetComponent<IVehicleContact>()) zone->OnVehicleEnter();
  } else if (object.CompareTag("MeshParticle")) {
    PlayerShovel* shovel = Shovel();
    MeshParticles* piece = FindPieceOf(other);
    // Only lists the piece; sending on the excess and the overflow belong to the main volume's
    // entry. A piece that touches both volumes is still listed once.
    if (shovel && piece) shovel->AddMeshParticlesInside(*piece);
  }
}

// Chests, gold and collection pieces have no branch here because they react to entry alone.
void PlayerShovelSmallTriggerCollisions::OnTriggerExit(vl::Collider& other) {
  vl::GameObject& object = other.gameObject();
  if (object.CompareTag("SandDunes")) {
    if (SandDunesInnerPart* part = ComponentRegistry<SandDunesInnerPart>::Find(object))
      part->SetPlayerInside(false);
  } else if (object.CompareTag("EnvZone")) {
    if (IVehicleContact* zone = object.GetComponent<IVehicleContact>()) zone->OnVehicleExit();
  } else if (object.CompareTag("MeshParticle")) {
    PlayerShovel* shovel = Shovel();
    MeshParticles* piece = FindPieceOf(other);
    // With false the piece leaves the list but stays live in the level instead of going back to
    // the pool.
    if (shovel && piece) shovel->RemoveMeshParticlesInside(*piece, false);
  }
}

// ---- Push volume ------------------------------------------------------------------------------------------

void PlayerShovelPushTriggerCollisions::OnTriggerEnter(vl::Collider& other) {
  vl::GameObject& object = other.gameObject();
  if (object.CompareTag("MeshParticle")) {
    MeshParticles* piece = FindPieceOf(other);
    PhysicsSwitcher* sw = piece ? piece->physicsSwitcher.Get() : nullptr;
    if (!sw) return;
    // A resting piece has to be simulated to be shoved, and auto-disable is held off so that it
    // does not fall asleep while in contact.
    sw->SetPhysicsEnabled(true);
    sw->SetAutodisableEnabled(false);
  } else if (object.CompareTag("DestroyableObject")) {
    DestroyableExploseAparts* aparts = ComponentRegistry<DestroyableExploseAparts>::Find(object);
    if (aparts && aparts->HasParts()) {
      aparts->DestroyAndExploseInnerParts();
      // An object that has both components explodes into its parts only; without this return it
      // could also be broken by the second path.
      return;
    }
    DestroyableWithParticles* breakable = ComponentRegistry<DestroyableWithParticles>::Find(object);
    // Touch alone breaks only the decorations flagged for it; others with this component stay
    // whole.
    if (breakable && breakable->isNeedAutodestroyByCollision) breakable->DestroyWithParticles(false);
  } else if (object.CompareTag("BallsBridgeEntrance")) {
    PlayerShovel* shovel = _shovel.Get();
    BallsBridge* bridge = object.GetComponentInParent<BallsBridge>();
    if (shovel && bridge) shovel->AddCollidedBridge(*bridge);
  }
}

void PlayerShovelPushTriggerCollisions::OnTriggerExit(vl::Collider& other) {
  vl::GameObject& object = other.gameObject();
  if (object.CompareTag("MeshParticle")) {
    MeshParticles* piece = FindPieceOf(other);
    // Physics is left on, so the piece can go on moving; it is only allowed to switch itself off
    // again.
    if (PhysicsSwitcher* sw = piece ? piece->physicsSwitcher.Get() : nullptr) sw->SetAutodisableEnabled(true);
  } else if (object.CompareTag("BallsBridgeEntrance")) {
    PlayerShovel* shovel = _shovel.Get();
    BallsBridge* bridge = object.GetComponentInParent<BallsBridge>();
    if (shovel && bridge) shovel->RemoveCollidedBridge(*bridge);
  }
}

VL_REGISTER(PlayerShovelTriggers) {
  vl::ComponentClass<PlayerShovelTriggerCollisions>("PlayerShovelTriggerCollisions")
      .Field("_shovel", &PlayerShovelTriggerCollisions::_shovel)
      .Field("_overflowEffect", &PlayerShovelTriggerCollisions::_overflowEffect);
  vl::ComponentClass<PlayerShovelSmallTriggerCollisions>("PlayerShovelSmallTriggerCollisions")
      .Field("_player", &PlayerShovelSmallTriggerCollisions::_player);
  vl::ComponentClass<PlayerShovelPushTriggerCollisions>("PlayerShovelPushTriggerCollisions")
      .Field("_shovel", &PlayerShovelPushTriggerCollisions::_shovel);
}

}  // namespace game
