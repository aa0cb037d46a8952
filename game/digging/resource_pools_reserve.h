#pragma once
// ResourcePoolsReserve: what a level needs of the sand pools, measured on it (the most pieces and units out
// at once over long sessions of play, with a margin), made ready while the level loads: the pools are
// filled to it and every pooled piece is out once at the same time (see ResourcePoolBase::Reserve), and the
// physics pair bookkeeping gets room for that many pieces. A level without one plays on the pools' own
// pre-warm, which grows in play when a pile outgrows it (and says so once).
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"

namespace game {

class ResourcePoolsReserve : public AsyncMono, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  int pieces = 0;          // sand pieces out at once, at most
  int units = 0;           // stored units out at once (in boxes and in flight), at most
  int pairHubs = 8;        // objects many pieces touch at once (grounds, volumes)
  int hubPartners = 1024;  // pieces touching one hub at once, at most

  void AwakeAsync() override;
  // Fills the pools and makes the physics room for the counts above; AwakeAsync does it as the level loads,
  // and a level whose counts are raised later (a larger pile set up by hand) calls it again.
  void Apply();
};

}  // namespace game
