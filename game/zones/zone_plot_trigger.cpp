/*
 * Forwards the player's trigger contacts to a zone locker, which does the work; colliders without
 * the "Player" tag are ignored, and so is a contact when no locker is found.
 */
#include "game/zones/zone_plot_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "game/zones/zone_locker.h"

namespace game {

void ZonePlotTrigger::Awake() {
  // An authored locker wins; the lookup only fills an empty field.
  if (!zoneLocker) zoneLocker = gameObject().GetComponent<ZoneLocker>();
}

void ZonePlotTrigger::OnTriggerEnter(vl::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (ZoneLocker* zone = zoneLocker.Get()) zone->PlayerEnterZone();
}

void ZonePlotTrigger::OnTriggerExit(vl::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (ZoneLocker* zone = zoneLocker.Get()) zone->PlayerLeaveZone();
}

VL_REGISTER(ZonePlotTrigger) {
  vl::ComponentClass<ZonePlotTrigger>("ZonePlotTrigger").Field("zoneLocker", &ZonePlotTrigger::zoneLocker);
}

}  // namespace game
