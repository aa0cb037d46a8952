#include "game/meta/tutorial_marker.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/ground/tutorial_state.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"

namespace game {

// ================================================= UiMarker ================================================

float MarkerAngleDegrees(const glm::vec3& cameraLocal) {
  return -std::atan2(cameraLocal.x, cameraLocal.y) * 57.29578f;
}

void UiMarker::SetTarget(vl::GameObject* target) {
  _target = target;
  if (vl::GameObject* root = _root.Get()) root->SetActive(true);
}

void UiMarker::ClearTarget() {
  _target = nullptr;
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

void UiMarker::LateUpdate() {
  vl::GameObject* root = _root.Get();
  const vl::GameObject* target = _target.Get();
  if (!target) {
    if (root && root->activeSelf()) root->SetActive(false);
    return;
  }
  const vl::Camera* camera = _worldCamera.Get() ? _worldCamera.Get() : vl::Camera::Main(scene());
  if (!camera) return;
  const vl::CameraView view = camera->view();
  const glm::vec3 local = glm::conjugate(view.rotation) * (target->transform().position() - view.position);
  angle_ = MarkerAngleDegrees(local);
  vl::GameObject* rotator = _rotator.Get();
  if (!rotator) return;
  rotator->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle_));
  if (auto* rect = rotator->GetComponent<vl::UiRect>()) {
    const float radians = -angle_ / 57.29578f;
    // The HUD's y grows downwards: up the screen is -y.
    rect->anchoredPosition = glm::vec2(std::sin(radians), -std::cos(radians)) * radius;
  }
}

// ============================================ TutorialCondition ============================================

bool TutorialCondition::IsMet() {
  if (TutorialState::Completed()) return false;
  const vl::Engine* engine = vl::Engine::Instance();
  const ILevelContents* contents = engine ? engine->Get<ILevelContents>() : nullptr;
  const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
  return level && level->isTutorial;
}

// ============================================== TutorialMarker =============================================

void TutorialMarker::Awake() {
  EventManager::Add(storageFulledEvent, MakeCallback<&TutorialMarker::OnStorageFulled>(this)).AddTo(events_);
  EventManager::Add(saleStartedEvent, MakeCallback<&TutorialMarker::OnSaleStarted>(this)).AddTo(events_);
  EventManager::Add(saleEndedEvent, MakeCallback<&TutorialMarker::OnSaleEnded>(this)).AddTo(events_);
  EventManager::Add(upgradeStartedEvent, MakeCallback<&TutorialMarker::OnUpgradeStarted>(this)).AddTo(events_);
  EventManager::Add(storageNotFulledEvent, MakeCallback<&TutorialMarker::OnStorageNotFulled>(this))
      .AddTo(events_);
}

void TutorialMarker::OnDestroy() { events_.Dispose(); }

UiMarker* TutorialMarker::Marker() {
  if (!_marker.Get()) _marker = gameObject().GetComponent<UiMarker>();
  return _marker.Get();
}

void TutorialMarker::Update() {
  if (!leading_ || TutorialCondition::IsMet()) return;
  Lead(nullptr, nullptr);
  _completed = true;
}

void TutorialMarker::Lead(vl::GameObject* target, vl::GameObject* hint) {
  leading_ = target != nullptr || hint != nullptr;
  if (UiMarker* marker = Marker()) {
    if (target)
      marker->SetTarget(target);
    else
      marker->ClearTarget();
  }
  for (vl::GameObject* each : {dropZoneHint.Get(), upgradeZoneHint.Get()})
    if (each) each->SetActive(each == hint);
}

void TutorialMarker::MarkDropZone() { Lead(_dropZone.Get(), dropZoneHint.Get()); }

void TutorialMarker::MarkUpgradeZone() { Lead(_upgradeZone.Get(), upgradeZoneHint.Get()); }

void TutorialMarker::OnStorageFulled() {
  if (!Active()) return;
  MarkDropZone();
  _dropZoneMarked = true;
}

void TutorialMarker::OnSaleStarted() {
  if (!Active() || !_dropZoneMarked) return;
  Lead(nullptr, nullptr);
}

void TutorialMarker::OnSaleEnded() {
  if (!Active() || !_dropZoneMarked) return;
  MarkUpgradeZone();
  _upgradeZoneMarked = true;
}

void TutorialMarker::OnStorageNotFulled() {
  if (vl::GameObject* hint = dropZoneHint.Get(); hint && hint->activeSelf()) hint->SetActive(false);
}

void TutorialMarker::OnUpgradeStarted() {
  if (!Active() || !_upgradeZoneMarked) return;
  Lead(nullptr, nullptr);
  _completed = true;
}

VL_REGISTER(TutorialMarker) {
  vl::ComponentClass<UiMarker>("UiMarker")
      .Field("_root", &UiMarker::_root)
      .Field("_worldCamera", &UiMarker::_worldCamera)
      .Field("_rotator", &UiMarker::_rotator)
      .Field("_target", &UiMarker::_target)
      .Field("radius", &UiMarker::radius);
  vl::ComponentClass<TutorialMarker>("TutorialMarker")
      .Field("_marker", &TutorialMarker::_marker)
      .Field("_dropZone", &TutorialMarker::_dropZone)
      .Field("_upgradeZone", &TutorialMarker::_upgradeZone)
      .Field("dropZoneHint", &TutorialMarker::dropZoneHint)
      .Field("upgradeZoneHint", &TutorialMarker::upgradeZoneHint)
      .Field("storageFulledEvent", &TutorialMarker::storageFulledEvent)
      .Field("saleStartedEvent", &TutorialMarker::saleStartedEvent)
      .Field("saleEndedEvent", &TutorialMarker::saleEndedEvent)
      .Field("upgradeStartedEvent", &TutorialMarker::upgradeStartedEvent)
      .Field("storageNotFulledEvent", &TutorialMarker::storageNotFulledEvent);
}

}  // namespace game
