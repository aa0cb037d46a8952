#pragma once
// The tutorial's on-screen guidance.
//
//   UiMarker        an arrow on the HUD that points at a world target: after all frame updates the target is
//                   taken into the world camera's local space (x right, y up) and the rotator turns to
//                   (0, 0, -atan2(x, y)) degrees; since the HUD draws no rotation, the rotator is also
//                   placed `radius` reference pixels from the root's centre in that direction, so it leads
//                   the eye to the target. Without a target the root is hidden.
//   TutorialMarker  while the tutorial condition holds, leads with the marker: a full load box -> the sale
//                   zone; the sale starts -> no arrow; the sale ends -> the upgrade podium; the upgrade
//                   shop opens -> no arrow, and the marking is over; so is it when the tutorial is
//                   completed. It listens on the bus for the four named game events. The line of text
//                   that says the box is full goes as soon as the box is no longer full, however it was
//                   emptied; every hint and the arrow go once the tutorial is completed.
//   TutorialCondition  the current level is a tutorial level and its tutorial is not completed.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/event_key.h"
#include "game/ground/events/event_manager.h"

namespace vl {
class Camera;
class GameObject;
}  // namespace vl

namespace game {

class UiMarker : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;       // the shown part
  vl::Ref<vl::Camera> _worldCamera;    // empty: the scene's main camera
  vl::Ref<vl::GameObject> _rotator;    // the arrow
  vl::Ref<vl::GameObject> _target;     // world target, or none
  float radius = 150.0f;               // reference pixels from the root's centre to the arrow

  void SetTarget(vl::GameObject* target);  // stores it and shows the root
  void ClearTarget();                      // clears it and hides the root
  vl::GameObject* target() const { return _target.Get(); }
  float angle() const { return angle_; }  // the rotator's z rotation, degrees

  void LateUpdate() override;

 private:
  float angle_ = 0.0f;
};

// The rotator's angle for a target at camera-local (x, y): 0 straight up the screen, -90 to the right.
float MarkerAngleDegrees(const glm::vec3& cameraLocal);

struct TutorialCondition {
  static bool IsMet();
};

class TutorialMarker : public vl::Component {
 public:
  vl::Ref<UiMarker> _marker;             // empty: the UiMarker on the same object
  vl::Ref<vl::GameObject> _dropZone;     // the sale zone
  vl::Ref<vl::GameObject> _upgradeZone;  // the upgrade podium
  vl::Ref<vl::GameObject> dropZoneHint;     // shown while the sale zone is marked (a line of text); may be empty
  vl::Ref<vl::GameObject> upgradeZoneHint;  // shown while the upgrade podium is marked; may be empty
  // The game events it follows (the load box's, the sale zone's and the upgrade building's).
  EventKey storageFulledEvent{"Storage_Fulled"};
  EventKey saleStartedEvent{"SellingStarted"};
  EventKey saleEndedEvent{"SellingEnded"};
  EventKey upgradeStartedEvent{"OpenShop"};
  EventKey storageNotFulledEvent{"Storage_Not_Fulled"};
  bool _dropZoneMarked = false;
  bool _upgradeZoneMarked = false;
  bool _completed = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;  // a tutorial completed while it leads: the arrow and the hint go

  void MarkDropZone();
  void MarkUpgradeZone();
  void OnStorageFulled();
  void OnSaleStarted();
  void OnSaleEnded();
  void OnUpgradeStarted();
  void OnStorageNotFulled();  // the "full" line goes; the arrow still leads to the sale

 private:
  bool Active() const { return !_completed && TutorialCondition::IsMet(); }
  UiMarker* Marker();
  void Lead(vl::GameObject* target, vl::GameObject* hint);  // nullptr: no arrow, no hint
  EventDisposal events_;
  bool leading_ = false;  // an arrow or a hint is up
};

}  // namespace game
