#pragma once
// The start control of the HUD: a "Play" button shown while the level is ready and no game runs. It enters
// the game screen's start flow (which shows the tutorial popup first on the tutorial level).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"

namespace game {

class StartGameControl : public vl::Component {
 public:
  vl::Ref<vl::UiButton> button;
  void Awake() override;
  void LateUpdate() override;
  bool CanStart() const;  // the level is live, no game is started and no popup is open
};

}  // namespace game
