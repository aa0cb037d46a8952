#pragma once
// PauseButtonHandler: the input's "Pause" button (Escape, a controller's Start) pauses the level with the
// pause popup and, pressed again while that popup is on top, resumes. While another popup is open (terms,
// win, tutorial) the press does nothing: that popup has its own buttons.
#include "engine/core/component.h"

namespace game {

class PauseButtonHandler : public vl::Component {
 public:
  void Update() override;
  // What a press does now; Update calls it on the button's down edge.
  void Press();
};

}  // namespace game
