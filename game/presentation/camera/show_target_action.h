#pragma once
// ShowTargetAction: a scene command (Execute wired in the level) that shows the player something for a few
// seconds: the camera glides to _target with its own smoothing while the joystick is taken away, then comes
// back to the vehicle; the follow's smoothing is restored a second later, once the glide home is under way.
//
// "Camera_Transition_Started" and "Camera_Transition_Completed" are raised in pairs. Execute during a show
// is ignored (it would otherwise remember the show's smoothing as the one to restore). Disabling the command
// mid-show ends the show at once, with the vehicle's input given back, the smoothing restored and the
// completion raised, so no camera or joystick is left taken.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/timer_service.h"
#include "game/ground/events/event_key.h"

namespace vl {
class GameObject;
}

namespace game {

class FollowTarget;

class ShowTargetAction : public vl::Component {
 public:
  static constexpr EventKey kStartedEvent{"Camera_Transition_Started"};
  static constexpr EventKey kCompletedEvent{"Camera_Transition_Completed"};
  static constexpr float kRestoreSmoothDelay = 1.0f;  // seconds after the reset

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::GameObject> _target;               // what the camera shows
  float _duration = 3.0f;                        // seconds on the target
  float _cameraSmooth = 0.05f;                   // the follow's smoothSpeed during the show
  std::vector<vl::Ref<vl::Component>> _onStart;  // event senders (IEventSender), sent in order
  std::vector<vl::Ref<vl::Component>> _onComplete;

  // ---- State ----------------------------------------------------------------------------------------------
  float _previousCameraSmooth = 0.0f;

  // ---- Operations -----------------------------------------------------------------------------------------
  void Execute();      // ShowTarget, unless a show is running
  void ShowTarget();   // the show begins; ResetTarget after _duration seconds
  void ResetTarget();  // the camera back on the vehicle, input given back
  bool IsShowing() const { return showing_; }

  void OnDisable() override;

 private:
  void RestoreSmooth();
  static void Send(const std::vector<vl::Ref<vl::Component>>& senders);

  vl::Ref<FollowTarget> follow_;  // the follow whose smoothing was changed
  vl::TimerHandle showTimer_, restoreTimer_;
  bool showing_ = false;
  bool restorePending_ = false;
};

}  // namespace game
