#pragma once
// The next-level gate: a spot of the level that, once the level's first step (star) is reached, offers
// the next level on a panel of the HUD.
//
// NextLevelHandle sits on the gate's trigger volume: the vehicle (a collider tagged "Player") entering
// shows the panel and sends _activationEventSender, leaving hides it and sends _deactivationEventSender.
// NextLevelPanel shows whether moving on is possible (its _availableAction fires with the flag) and its
// button asks the game logic for the next level.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace vl {
class GameObject;
class UiButton;
}  // namespace vl

namespace game {

class BoolAction;

class NextLevelHandle : public AsyncMono {
 public:
  vl::Ref<vl::Component> _activationEventSender;    // event sender: the vehicle arrived
  vl::Ref<vl::Component> _deactivationEventSender;  // event sender: the vehicle left
  bool isAvailable = false;                         // the level may be left; set once a step is reached

  void SetState(bool active) { isAvailable = active; }
  void ShowPanel();  // the panel, with isAvailable
  void HidePanel();

  // Once staged start allows: a reached step makes the gate available (the panel is shown anew when the
  // vehicle already stands on the gate).
  void Update() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  int playerColliders_ = 0;
};

class NextLevelPanel : public vl::Component {
 public:
  static NextLevelPanel* Instance;

  vl::Ref<vl::GameObject> _rootTrans;      // the panel's whole area (EnableRoot / DisableRoot)
  vl::Ref<BoolAction> _availableAction;    // fired with the flag when shown
  vl::Ref<vl::GameObject> _root;           // the panel itself
  vl::Ref<vl::UiButton> _nextLevelButton;  // runs TrySetNextLevel

  void Enable(bool isAvailable);  // fires _availableAction with the flag, then shows the panel
  void Disable();                 // hides the panel
  void TrySetNextLevel();         // hides the panel at once and asks for the next level
  void EnableRoot();
  void DisableRoot();
  bool IsShown() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  unsigned clickListener_ = 0;
};

}  // namespace game
