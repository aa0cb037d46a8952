#pragma once
// FirstStorageFillingTutorial: the tutorial step that fires the first time the load box is full after the
// player has dug something. The flag is not kept between starts.
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace game {

class FirstStorageFillingTutorial : public AsyncMono {
 public:
  vl::Ref<vl::Component> _command;  // the tutorial step: an event sender
  bool _isNotFirstFull = false;     // the step has fired

  void OnFirstFulled();  // runs the step, whatever the state

  void LateUpdate() override;  // after every frame, until it fired: a dug cell and a full box run the step
};

}  // namespace game
