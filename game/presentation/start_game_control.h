#pragma once
// The start control of the HUD: a "Play" button shown while the level is ready and no game runs. It enters
// the game screen's start flow (which shows the tutorial popup first on the tutorial level). A level that
// was won or failed shows no Play again until the next one is prepared: its result popup leads on, and a
// Play over the gate's banner in the moment before it would only start what is over.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "game/ground/events/event_manager.h"

namespace game {

class StartGameControl : public vl::Component {
 public:
  vl::Ref<vl::UiButton> button;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  bool CanStart() const;  // the level is live and not over, no game is started and no popup is open

 private:
  void OnLevelOver() { levelOver_ = true; }
  void OnLevelPrepared() { levelOver_ = false; }
  bool levelOver_ = false;  // won or failed, and no level prepared since
  EventDisposal events_;
};

}  // namespace game
