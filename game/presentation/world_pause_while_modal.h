#pragma once
// WorldPauseWhileModal: while anything modal is on screen — a popup of the game screen or the publisher's
// overlay — game time stands still (time scale 0), so nothing drives, digs or sells under it. Popups fade
// and count on unscaled time, so they work while the world waits. The time scale is given back (1) only
// when this component took it.
#include "engine/core/component.h"

namespace game {

class WorldPauseWhileModal : public vl::Component {
 public:
  void LateUpdate() override;
  void OnDisable() override;

  // Something modal is shown now.
  static bool ModalShown();
  bool pausing() const { return pausing_; }

 private:
  bool pausing_ = false;
};

}  // namespace game
