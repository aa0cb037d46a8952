#include "game/upgrades/magnet_power_up.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_text.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/player_shovel_triggers.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/player_config.h"
#include "game/ground/popup_host.h"
#include "game/services/publisher_services.h"
#include "game/upgrades/shovel_teeth_upgrades.h"
#include "game/upgrades/upgrade_tables.h"
#include "game/upgrades/vehicle_upgrades.h"

namespace game {
namespace {
int g_activations = 0;
}

MagnetPowerUp* MagnetPowerUp::Instance = nullptr;

int MagnetPowerUp::activations() { return g_activations; }
void MagnetPowerUp::ResetActivationsForTests() { g_activations = 0; }

// ---- Magnet volumes ---------------------------------------------------------------------------------------

void MagnetTrigger::OnTriggerEnter(vl::Collider& other) {
  MagnetPowerUp* magnet = _source.Get();
  if (!magnet || !magnet->IsActive || !other.gameObject().CompareTag("MeshParticle")) return;
  if (MeshParticles* piece = FindPieceOf(other)) magnet->Catch(*piece);
}

void MagnetTrigger::OnTriggerStay(vl::Collider& other) { OnTriggerEnter(other); }

// ---- The power-up -----------------------------------------------------------------------------------------

void MagnetPowerUp::Awake() {
  Instance = this;
  for (const vl::Ref<MagnetTrigger>& ref : _triggers)
    if (MagnetTrigger* trigger = ref.Get()) {
      trigger->_source = this;
      trigger->gameObject().SetActive(false);
    }
  _resources.reserve(64);
}

void MagnetPowerUp::OnDestroy() {
  Deactivate();
  offerId_ = 0;  // an offer still open answers nobody
  if (Instance == this) Instance = nullptr;
}

Player* MagnetPowerUp::Vehicle() const {
  if (Player* own = gameObject().GetComponentInParent<Player>()) return own;
  return PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
}

void MagnetPowerUp::Activate() {
  // While an offer waits for its answer, a second one would remember the magnet's own values as the ones
  // to restore: ignored, as it is while the magnet is on.
  if (IsActive || pending_) return;
  vl::Log(kActivatedLog);
  // Each answer finds the magnet by the offer's number: a power-up destroyed meanwhile (a new level) is not
  // reached, and the callback is small enough to need no allocation.
  static uint64_t offers = 0;
  // The game screen asks in the magnet's own popup, which is the desktop's rewarded offer: the player reads
  // what the magnet gives and confirms. A scene without a screen asks the publisher's generic offer.
  if (IPopupHost* host = FindPopupHost(scene())) {
    pending_ = true;
    offerId_ = ++offers;
    // However the popup closes (declined, its backdrop tapped, not found), an offer not taken is declined.
    host->OpenFullPopup(
        kPopupName, nullptr,
        [id = offerId_] {
          if (MagnetPowerUp* self = Instance; self && self->offerId_ == id && self->pending_) self->OnOffer(false);
        },
        /*skipBlackButton=*/false);
    return;
  }
  PublisherServices* services = PublisherServices::Instance();
  if (!services) return;
  pending_ = true;
  offerId_ = ++offers;
  services->ShowRewardedAd([id = offerId_](bool success) {
    if (MagnetPowerUp* self = Instance; self && self->offerId_ == id) self->OnOffer(success);
  });
}

void MagnetPowerUp::AnswerOffer(bool taken) {
  if (pending_) OnOffer(taken);
}

void MagnetPowerUp::OnOffer(bool success) {
  pending_ = false;
  if (!success || IsActive) return;
  Player* player = Vehicle();
  PlayerController* controller = player ? player->Controller.Get() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  IsActive = true;
  ++g_activations;
  remaining_ = _duration;
  for (const vl::Ref<MagnetTrigger>& ref : _triggers)
    if (MagnetTrigger* trigger = ref.Get()) trigger->gameObject().SetActive(true);
  if (controller) _previousDigForce = controller->digForce;
  if (storage) _previousLiftingCapacity = storage->MaxCapacity();
  ApplyBoost();
  FireAll(_events.onActivated);
}

void MagnetPowerUp::ApplyBoost() {
  Player* player = Vehicle();
  if (!player) return;
  if (PlayerController* controller = player->Controller.Get()) controller->digForce = _cuttingCapacity;
  if (PlayerShovel* shovel = player->Shovel.Get())
    if (PlayerShovelResourcesStorage* storage = shovel->playerShovelResourcesStorage.Get())
      storage->SetMaxCapacity(_liftingCapacity);
}

void MagnetPowerUp::Update() {
  if (!IsActive) return;
  // An upgrade bought meanwhile writes its own value; the magnet's holds until the end.
  ApplyBoost();
  if (!(_duration > 0.0f)) return;
  remaining_ -= static_cast<float>(engine().time().deltaTime);
  if (remaining_ <= 0.0f) Deactivate();
}

void MagnetPowerUp::Deactivate() {
  if (!IsActive) return;
  IsActive = false;
  remaining_ = 0.0f;
  for (const vl::Ref<MagnetTrigger>& ref : _triggers)
    if (MagnetTrigger* trigger = ref.Get()) trigger->gameObject().SetActive(false);
  // Back to what the upgrade levels give now, purchases made while the magnet was on included; the
  // remembered values serve a vehicle without those upgrades.
  if (Player* player = Vehicle()) {
    vl::GameObject& vehicle = player->gameObject();
    PlayerController* controller = player->Controller.Get();
    if (auto* cutting = vehicle.GetComponentInChildren<CuttingCapacityUpgradeBehavior>(true))
      cutting->Init();
    else if (controller)
      controller->digForce = _previousDigForce;
    PlayerShovel* shovel = player->Shovel.Get();
    PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
    if (auto* lifting = vehicle.GetComponentInChildren<LiftingUpgradeBehavior>(true))
      lifting->Init();
    else if (storage)
      storage->SetMaxCapacity(_previousLiftingCapacity);
  }
  FireAll(_events.onDeactivated);
}

void MagnetPowerUp::SetSpeed() {
  Player* player = Vehicle();
  PlayerController* controller = player ? player->Controller.Get() : nullptr;
  if (!controller) return;
  _previousSpeed = controller->movementSpeed;
  controller->movementSpeed =
      ObjectConfig::GetConfig<PlayerConfig>().Speed.Levels.DefaultValue * _defaultSpeedMultiplier;
}

void MagnetPowerUp::ResetSpeed() {
  Player* player = Vehicle();
  if (PlayerController* controller = player ? player->Controller.Get() : nullptr)
    controller->movementSpeed = _previousSpeed;
}

void MagnetPowerUp::AddResource(MeshParticles& piece) {
  for (const vl::Ref<MeshParticles>& r : _resources)
    if (r.Get() == &piece) return;
  _resources.emplace_back(&piece);
}

bool MagnetPowerUp::Catch(MeshParticles& piece) {
  const int64_t frame = engine().time().frameCount;
  if (frame != catchFrame_) {
    catchFrame_ = frame;
    caughtThisFrame_ = 0;
  }
  if (caughtThisFrame_ >= _maxCatchesPerFrame) return false;
  Player* player = Vehicle();
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  ResourceTransporter* transporter = shovel ? shovel->Transporter.Get() : nullptr;
  if (!transporter) return false;
  // The transporter refuses a full box (or a stopped transport): the piece then stays where it lies rather
  // than being taken off the level for nothing.
  if (!transporter->SendResourceToStorage(piece)) return false;
  shovel->RemoveMeshParticlesInside(piece, true);
  ++caught_;
  ++caughtThisFrame_;
  return true;
}

// ---- The pickup -------------------------------------------------------------------------------------------

bool FreeSphereCondition::IsMet(vl::Scene& scene, const glm::vec3& position) const {
  std::array<vl::Collider*, 1> hit{};
  const vl::QueryFilter filter{_layer, vl::QueryTriggers::Ignore};
  return vl::PhysicsSystem::Of(scene).OverlapSphere(position, _radius, hit, filter) == 0;
}

void RadiusSpawner::Awake() { rng_ = vl::RandomSource::Global().Next("RadiusSpawner"); }

glm::vec3 RadiusSpawner::FindPosition(const std::function<bool(const glm::vec3&)>& free) {
  const glm::vec3 centre = transform().position();
  glm::vec3 candidate = centre;
  const int attempts = 1 + std::max(0, _maxSearchCount);
  for (int i = 0; i < attempts; ++i) {
    // A point of the unit disc, pushed out to the circle.
    glm::vec2 p;
    do {
      p = {rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f)};
    } while (glm::dot(p, p) > 1.0f || glm::dot(p, p) < 1e-6f);
    p = glm::normalize(p) * _radius;
    candidate = centre + glm::vec3(p.x, 0.0f, p.y);
    if (_clearY) candidate.y = 0.0f;
    if (free(candidate)) break;
  }
  return candidate;
}

void RadiusSpawner::Start() {
  // Made while the level loads, hidden: placing it later in play costs no instantiation in a frame.
  vl::Transform* root = &transform();
  while (root->parent()) root = root->parent();
  vl::GameObject* made = vl::Instantiate(_template, scene(), root);
  if (made) made->SetActive(false);
  spawned_ = made;
}

void RadiusSpawner::Spawn() {
  MagnetPowerUp* magnet = MagnetPowerUp::Instance;
  vl::GameObject* pickup = spawned_.Get();
  if (!magnet || magnet->Spawned || !pickup) return;
  magnet->Spawned = true;
  vl::Scene& s = scene();
  const glm::vec3 at = FindPosition([&](const glm::vec3& p) { return _condition.IsMet(s, p); });
  pickup->transform().SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  pickup->SetActive(true);
  placed_ = true;
}

// ---- The HUD ----------------------------------------------------------------------------------------------

void MagnetTimerView::LateUpdate() {
  const MagnetPowerUp* magnet = MagnetPowerUp::Instance;
  const bool on = magnet && magnet->IsActive;
  if (vl::GameObject* root = _root.Get(); root && root->activeSelf() != on) root->SetActive(on);
  if (!on) {
    shownSeconds_ = -1;
    return;
  }
  const int seconds = static_cast<int>(std::ceil(magnet->RemainingSeconds()));
  vl::UiText* text = _text.Get();
  if (!text || seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  // Into the text's own storage: a countdown written every second allocates nothing once it has its size.
  std::snprintf(buffer_, sizeof buffer_, "MAGNET %ds", seconds);
  text->text.assign(buffer_);
}

VL_REGISTER(MagnetPowerUp) {
  vl::ComponentClass<MagnetTimerView>("MagnetTimerView")
      .Field("_root", &MagnetTimerView::_root)
      .Field("_text", &MagnetTimerView::_text);
  vl::ComponentClass<MagnetTrigger>("MagnetTrigger");
  vl::Record<MagnetEvents>("MagnetEvents")
      .Field("onActivated", &MagnetEvents::onActivated)
      .Field("onDeactivated", &MagnetEvents::onDeactivated);
  vl::ComponentClass<MagnetPowerUp>("MagnetPowerUp")
      .Field("_defaultSpeedMultiplier", &MagnetPowerUp::_defaultSpeedMultiplier)
      .Field("_liftingCapacity", &MagnetPowerUp::_liftingCapacity)
      .Field("_cuttingCapacity", &MagnetPowerUp::_cuttingCapacity)
      .Field("_triggers", &MagnetPowerUp::_triggers)
      .Field("_events", &MagnetPowerUp::_events)
      .Field("_duration", &MagnetPowerUp::_duration)
      .Field("_maxCatchesPerFrame", &MagnetPowerUp::_maxCatchesPerFrame);
  vl::ComponentClass<ActivateMagnetAction>("ActivateMagnetAction").Base<ActionBase>();
  vl::Record<FreeSphereCondition>("FreeSphereCondition")
      .Field("_radius", &FreeSphereCondition::_radius)
      .Field("_layer", &FreeSphereCondition::_layer);
  vl::ComponentClass<RadiusSpawner>("RadiusSpawner")
      .Base<ActionBase>()
      .Field("_template", &RadiusSpawner::_template)
      .Field("_radius", &RadiusSpawner::_radius)
      .Field("_condition", &RadiusSpawner::_condition)
      .Field("_maxSearchCount", &RadiusSpawner::_maxSearchCount)
      .Field("_clearY", &RadiusSpawner::_clearY);
  vl::ComponentClass<PickapableBehavior>("PickapableBehavior")
      .Base<ActionBase>()
      .Field("Name", &PickapableBehavior::Name)
      .Field("_collected", &PickapableBehavior::_collected);
}

}  // namespace game
