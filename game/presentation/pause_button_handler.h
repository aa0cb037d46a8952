#pragma once
// PauseButtonHandler: the input's "Pause" button (Escape, a controller's Start) pauses the level with the
// pause popup and, pressed again while that popup is on top, resumes. While another popup is open (terms,
// win, tutorial) the press does nothing: that popup has its own buttons. A player who leaves the window
// (another program takes the focus) finds the game paused, and the popup says why; the built-in player plays
// on.
#include <string>

#include "engine/core/component.h"

namespace game {

class PauseButtonHandler : public vl::Component {
 public:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  // What a press does now; Update calls it on the button's down edge.
  void Press();
  // Pauses, with the popup showing `reason`, unless a popup is already up or the game is not under way.
  void PauseFor(const std::string& reason);
};

}  // namespace game
