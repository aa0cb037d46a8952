/*
 * Runs visits to the upgrade building and the dye house, and holds the paint the latter applies. A
 * building's trigger counts the vehicle's colliders and starts the visit on the first one;
 * PlayerPodiumAnimation then sends the camera off, stops the vehicle and drives it to its parking
 * place. Ending a visit calls Complete, which returns control, and sets the building blocked until
 * the last collider has left. The shop opens without waiting for the parking, whereas the dye
 * house starts its effects only once the vehicle is parked.
 */
#include "game/sale/podium_buildings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/sound_player.h"
#include "game/sale/podium_camera.h"
#include "game/sale/podium_events.h"
#include "game/services/single_time_event.h"
#include "game/upgrades/shop_view.h"
#include "game/zones/zone_saler.h"

namespace game {
namespace {

// Looked up anew for each visit; nullptr if the logic, its player or the controller is absent,
// which callers must handle.
PlayerController* LevelVehicle() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

bool IsVehicle(const vl::Collider& other) { return other.gameObject().CompareTag("Player"); }

}  // namespace

// ============================================== PlayerPodiumAnimation =====================================

void PlayerPodiumAnimation::Place(const glm::vec3* position, const glm::quat* rotation) {
  // A null position or rotation leaves that part alone, so the move and turn tweens can each write
  // their own half without overwriting the other's.
  PlayerController* controller = driven_.Get();
  if (!controller) return;
  vl::Transform& t = controller->transform();
  if (position) t.SetPosition(*position);
  if (rotation) t.SetRotation(*rotation);
  if (vl::Rigidbody* body = controller->rb.Get()) {
    if (position) body->MovePosition(*position);
    if (rotation) body->MoveRotation(*rotation);
    // Clears the speed at each step, so the body does not carry its earlier motion on through the
    // drive or away from the parking place.
    body->SetVelocity(glm::vec3(0.0f));
  }
}

void PlayerPodiumAnimation::Drive(PlayerController& vehicle, const glm::vec3& position,
                                  const glm::quat& rotation, std::function<void()> onArrived) {
  // Both tweens of an earlier drive stop before the shared drive state is overwritten; otherwise
  // they would steer towards the new goal. The earlier drive's arrival callback is replaced and
  // does not run.
  move_.Kill();
  turn_.Kill();
  vl::TweenManager& tweens = vl::TweenSystem::Of(gameObject().scene());
  // The vehicle is a simulated body: its pose is the body's, so every step of the drive teleports the body
  // (and the transform with it) instead of moving the transform alone, which the next physics step would
  // undo. The drive's state lives here and the tweens' callbacks hold only `this` (small enough to stay
  // inside the callbacks), so a visit to the podium allocates nothing.
  driven_ = &vehicle;
  drivePosition_ = position;
  driveRotation_ = rotation;
  onArrived_ = std::move(onArrived);
  const float duration = _animationParameters.duration;
  turn_ = tweens.To(
      [this] {
        const PlayerController* c = driven_.Get();
        return c ? c->transform().rotation() : glm::quat(1, 0, 0, 0);
      },
      [this](glm::quat q) { Place(nullptr, &q); }, rotation, duration);
  _animationParameters.ApplyTo(turn_);
  move_ = tweens.To(
      [this] {
        const PlayerController* c = driven_.Get();
        return c ? c->transform().position() : glm::vec3(0.0f);
      },
      [this](glm::vec3 p) { Place(&p, nullptr); }, [this] { return drivePosition_; }, duration);
  _animationParameters.ApplyTo(move_);
  // Only the move reports arrival. The turn has the same duration and parameters but may not have
  // had its last step yet, so it is stopped before the exact pose is set.
  move_.OnComplete([this] {
    turn_.Kill();
    Place(&drivePosition_, &driveRotation_);  // parked exactly, whatever the ease left
    // Taken out first: the callback may start the next drive, which sets a new one.
    std::function<void()> arrived = std::move(onArrived_);
    onArrived_ = nullptr;
    if (arrived) arrived();
  });
}

void PlayerPodiumAnimation::Begin(std::function<void()> onComplete) {
  if (IPodiumCamera* camera = IPodiumCamera::Instance; camera && _cameraMovePoint)
    camera->MoveTo(_cameraMovePoint->transform().position());
  // The camera has already been sent off by now, so a visit without a vehicle still moves it, and
  // Complete is still needed to hand it back.
  PlayerController* vehicle = LevelVehicle();
  if (!vehicle) {
    if (onComplete) onComplete();
    return;
  }
  // Taken before the drive starts, since SetPlayerToPreviousPoint returns the vehicle to this
  // pose.
  _lastState.position = vehicle->transform().position();
  _lastState.rotation = vehicle->transform().rotation();
  vehicle->DisableMovement();
  vehicle->DisableTweeners();
  const vl::GameObject* target = _targetPoint.Get();
  // With no target point the vehicle is driven to the pose it already has, so onComplete still
  // arrives through the same path, after the tween's duration.
  const glm::vec3 position = target ? target->transform().position() : _lastState.position;
  const glm::quat rotation = target ? target->transform().rotation() : _lastState.rotation;
  Drive(*vehicle, position, rotation, std::move(onComplete));
}

void PlayerPodiumAnimation::Complete(std::function<void()> onComplete) {
  if (PlayerController* vehicle = LevelVehicle()) vehicle->EnableMovement();
  if (IPodiumCamera* camera = IPodiumCamera::Instance) camera->HandBack();
  if (onComplete) onComplete();
}

// Only drives: movement is neither switched off nor on here, and the camera is left alone. Without
// a vehicle the callback runs at once, so a caller waiting for it is not left hanging.
void PlayerPodiumAnimation::SetPlayerToPreviousPoint(std::function<void()> callback) {
  PlayerController* vehicle = LevelVehicle();
  if (!vehicle) {
    if (callback) callback();
    return;
  }
  Drive(*vehicle, _lastState.position, _lastState.rotation, std::move(callback));
}

// The tweens' callbacks hold a bare pointer to this component, so they must not outlive it.
void PlayerPodiumAnimation::OnDestroy() {
  move_.Kill();
  turn_.Kill();
}

// ============================================== ShopHandle ================================================

ShopHandle* ShopHandle::Instance = nullptr;

void ShopHandle::OpenShop() {
  if (_isActive || _isBlocked) return;
  // Set before anything else is called, so a nested or repeated call returns at the check above.
  _isActive = true;
  ++opened_;
  if (PlayerPodiumAnimation* animation = _animation.Get()) animation->Begin({});
  // The shop keeps a callback that points at this building; OnDestroy withdraws it through
  // ClearBuilding.
  if (ShopView* shop = ShopView::Instance) shop->SetBuilding(this, [this] { CloseShop(); });
  EventManager::Invoke(PodiumEvents::kOpenShop);
  SingleTimeGameAnalyticsEvent::Mark(kVisitEvent);
}

void ShopHandle::CloseShop() {
  if (!_isActive || _isBlocked) return;
  _isActive = false;
  if (PlayerPodiumAnimation* animation = _animation.Get()) animation->Complete({});
  // The vehicle can move again but still stands in the trigger; the block lasts until
  // OnPlayerExited, so the shop does not reopen under it.
  _isBlocked = true;
  EventManager::Invoke(PodiumEvents::kCloseShop);
}

void ShopHandle::Awake() { Instance = this; }

void ShopHandle::OnDestroy() {
  if (ShopView* shop = ShopView::Instance) shop->ClearBuilding(this);
  if (Instance == this) Instance = nullptr;
}

void ShopHandle::OnTriggerEnter(vl::Collider& other) {
  // Counts colliders, not vehicles: for one with three colliders the count goes 0, 1, 2, 3 and
  // only the first opens the shop. Other objects are turned away before the count changes.
  if (!IsVehicle(other) || playerColliders_++ > 0) return;
  OpenShop();
}

void ShopHandle::OnTriggerExit(vl::Collider& other) {
  // The mirror of entering: 3, 2, 1, 0, and only the step to 0 counts as leaving. An exit with no
  // matching entry stops at the zero check, so the count cannot go negative.
  if (!IsVehicle(other) || playerColliders_ == 0 || --playerColliders_ > 0) return;
  OnPlayerExited();
}

// ============================================== PlayerColorizing ==========================================

void PlayerColorizing::Awake() {
  // The first renderer that still exists gives the default colour; with none, it stays white.
  for (const vl::Ref<vl::MeshRenderer>& ref : _renderers)
    if (const vl::MeshRenderer* renderer = ref.Get()) {
      DefaultMaterial = renderer->color;
      break;
    }
  current_ = DefaultMaterial;
}

void PlayerColorizing::SetMaterial(const glm::vec4& color) {
  current_ = color;
  for (const vl::Ref<vl::MeshRenderer>& ref : _renderers)
    if (vl::MeshRenderer* renderer = ref.Get())
      renderer->color = glm::vec4(glm::vec3(color), renderer->color.a);
}

// ============================================== ColorizeHandle ============================================

int ColorizeHandle::PickOther(const std::vector<glm::vec4>& paints, const glm::vec4& current, float draw) {
  int others = 0;
  for (const glm::vec4& paint : paints) others += paint != current ? 1 : 0;
  if (others == 0) return -1;
  // The upper bound keeps the pick on the last candidate even if the draw reaches 1.
  int pick = std::min(others - 1, static_cast<int>(draw * static_cast<float>(others)));
  for (size_t i = 0; i < paints.size(); ++i)
    if (paints[i] != current && pick-- == 0) return static_cast<int>(i);
  return -1;
}

void ColorizeHandle::RefreshColor() {
  const float draw = rng_.Unit();
  const int index = PickOther(_availableMaterials, _lastMaterial, draw);
  if (index < 0) return;
  // This one field is both the colour on the sign and the colour the next painting applies, so the
  // next refresh avoids the paint just used. With no other paint on offer it stays as it was.
  _lastMaterial = _availableMaterials[static_cast<size_t>(index)];
  if (vl::MeshRenderer* sign = _renderer.Get())
    sign->color = glm::vec4(glm::vec3(_lastMaterial), sign->color.a);
}

bool ColorizeHandle::IsZoneBought() const {
  const ZoneSaler* zone = zoneSaler.Get();
  return !zone || zone->GetIsSaled();
}

// An assigned paint component wins; otherwise the scene is searched on each call, so the result
// should not be assumed to exist.
PlayerColorizing* ColorizeHandle::Vehicle() const {
  if (PlayerColorizing* paint = _vehicle.Get()) return paint;
  return gameObject().scene().FindObjectOfType<PlayerColorizing>();
}

void ColorizeHandle::Awake() { rng_ = vl::RandomSource::Global().Next("ColorizeHandle"); }

void ColorizeHandle::Start() {
  // Seeds the choice with the vehicle's own colour, so the first offer differs from what it
  // already wears. DefaultMaterial is filled in by PlayerColorizing's Awake, so this must come
  // after it.
  if (const PlayerColorizing* paint = Vehicle()) _lastMaterial = paint->DefaultMaterial;
  RefreshColor();
}

void ColorizeHandle::StartColorizing() {
  if (!IsZoneBought() || _isActive || _isBlocked) return;
  _isActive = true;
  // The part that waits for parking: effects, sound and the start event come first, and the colour
  // changes only _duration seconds later, when the visit also ends.
  auto painted = [this] {
    for (const vl::Ref<vl::GameObject>& ref : _effects)
      if (vl::GameObject* effect = ref.Get()) effect->SetActive(true);
    SoundPlayer::PlaySoundFx("Colorizing");
    EventManager::Invoke(PodiumEvents::kColorizingStarted);
    InvokeAtTime(_duration, [this] {
      // Reads the offered colour at the end of the wait. Leaving the trigger during the painting
      // does not alter it, because OnPlayerExited refreshes only a blocked building.
      if (PlayerColorizing* paint = Vehicle()) paint->SetMaterial(_lastMaterial);
      EndColorizing();
    });
    if (IEventSender* sender = AsEventSender(_onStarted.Get())) sender->Send();
    SingleTimeGameAnalyticsEvent::Mark(kUsedEvent);
  };
  // Without a podium animation the painting starts at once, wherever the vehicle is.
  if (PlayerPodiumAnimation* animation = _animation.Get())
    animation->Begin(painted);
  else
    painted();
}

void ColorizeHandle::EndColorizing() {
  if (!_isActive || _isBlocked) return;
  _isActive = false;
  for (const vl::Ref<vl::GameObject>& ref : _effects)
    if (vl::GameObject* effect = ref.Get()) effect->SetActive(false);
  if (PlayerPodiumAnimation* animation = _animation.Get()) animation->Complete({});
  // Set after the visit is over, as the vehicle is still inside; a block set earlier would make
  // this method return at its first check.
  _isBlocked = true;
  EventManager::Invoke(PodiumEvents::kColorizingEnded);
}

void ColorizeHandle::OnPlayerExited() {
  // Driving through before the zone is bought, or leaving without a finished visit, keeps the
  // offered colour; only a completed painting or an explicit Block leads to a new one.
  if (!_isBlocked) return;
  _isBlocked = false;
  RefreshColor();
}

void ColorizeHandle::OnTriggerEnter(vl::Collider& other) {
  // Collider counting as in ShopHandle, so one vehicle made of several colliders starts one
  // painting.
  if (!IsVehicle(other) || playerColliders_++ > 0) return;
  StartColorizing();
}

void ColorizeHandle::OnTriggerExit(vl::Collider& other) {
  if (!IsVehicle(other) || playerColliders_ == 0 || --playerColliders_ > 0) return;
  OnPlayerExited();
}

VL_REGISTER(PodiumBuildings) {
  vl::ComponentClass<PlayerPodiumAnimation>("PlayerPodiumAnimation")
      .Field("_targetPoint", &PlayerPodiumAnimation::_targetPoint)
      .Field("_cameraMovePoint", &PlayerPodiumAnimation::_cameraMovePoint)
      .Field("_cameraLookAtPoint", &PlayerPodiumAnimation::_cameraLookAtPoint)
      .Field("_animationParameters", &PlayerPodiumAnimation::_animationParameters)
      .Field("cameraLookRotationEuler", &PlayerPodiumAnimation::cameraLookRotationEuler);
  vl::ComponentClass<ShopHandle>("ShopHandle").Field("_animation", &ShopHandle::_animation);
  vl::ComponentClass<PlayerColorizing>("PlayerColorizing").Field("_renderers", &PlayerColorizing::_renderers);
  vl::ComponentClass<ColorizeHandle>("ColorizeHandle")
      .Base<ExtendedMono>()
      .Field("_availableMaterials", &ColorizeHandle::_availableMaterials)
      .Field("_renderer", &ColorizeHandle::_renderer)
      .Field("_effects", &ColorizeHandle::_effects)
      .Field("_animation", &ColorizeHandle::_animation)
      .Field("_duration", &ColorizeHandle::_duration)
      .Field("_onStarted", &ColorizeHandle::_onStarted)
      .Field("zoneSaler", &ColorizeHandle::zoneSaler)
      .Field("_vehicle", &ColorizeHandle::_vehicle);
}

}  // namespace game
