#pragma once
// The magnet: a power-up the player earns with a rewarded offer. While it is on, the vehicle cuts any sand
// (digForce _cuttingCapacity), its load box may open up to _liftingCapacity cells, and the magnet volumes
// around the vehicle pull loose sand pieces straight into the load box, while it has room (pieces beyond
// that stay where they lie). It lasts _duration seconds, shown on the HUD.
//
// A second Activate while an offer is pending or the magnet is on is ignored. The offer is the magnet's own
// popup on the game screen (MagnetPopup), taken there by the player or the built-in player. At the end the cutting and
// lifting values come back from the vehicle's upgrade levels, so an upgrade bought while the magnet was on
// counts from then on; cells opened meanwhile stay open.
#include <cstdint>
#include <memory>
#include <vector>

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/random_stream.h"
#include "engine/core/template_ref.h"
#include "game/ground/trigger_actions.h"

namespace game {

class MagnetPowerUp;
class MeshParticles;
class Player;

// A magnet volume: a trigger collider on its object (around the vehicle), active only while the magnet is.
class MagnetTrigger : public vl::Component {
 public:
  vl::Ref<MagnetPowerUp> _source;  // set by the power-up at its creation
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerStay(vl::Collider& other) override;  // a piece the full box refused is asked again
};

struct MagnetEvents {
  std::vector<vl::Ref<vl::Component>> onActivated;    // event senders and actions
  std::vector<vl::Ref<vl::Component>> onDeactivated;
};

class MagnetPowerUp : public vl::Component {
 public:
  static MagnetPowerUp* Instance;
  static constexpr const char* kActivatedLog = "MAGNET ACTIVATED";
  static constexpr const char* kPopupName = "MagnetPopup";  // the offer on the game screen

  // ---- Authored -------------------------------------------------------------------------------------------
  float _defaultSpeedMultiplier = 1.8f;
  int32_t _liftingCapacity = 2600;
  float _cuttingCapacity = 100.0f;
  std::vector<vl::Ref<MagnetTrigger>> _triggers;
  MagnetEvents _events;
  float _duration = 20.0f;  // seconds on; 0 = until Deactivate
  // Pieces sent per frame at most: a field full of sand streams in over a few frames instead of
  // converting hundreds of pieces in one (the rest are asked again while they stay in the volume).
  int32_t _maxCatchesPerFrame = 24;
  // ---- State ----------------------------------------------------------------------------------------------
  bool IsActive = false;
  float _previousSpeed = 0.0f;
  float _previousDigForce = 0.0f;
  int32_t _previousLiftingCapacity = 600;
  std::vector<vl::Ref<MeshParticles>> _resources;  // pieces registered by AddResource
  bool Spawned = false;                            // the pickup has been placed in this level

  // Offers the magnet: in its popup on the game screen, else (no screen) through the publisher's rewarded
  // offer; activates when the offer is taken.
  void Activate();
  void AnswerOffer(bool taken);  // the popup's answer to the open offer; nothing when none is open
  void Deactivate();
  void SetSpeed();
  void ResetSpeed();
  void AddResource(MeshParticles& piece);
  bool IsPending() const { return pending_; }
  float RemainingSeconds() const { return IsActive ? remaining_ : 0.0f; }
  // Sends a caught piece to the load box when it has room; true when it went.
  bool Catch(MeshParticles& piece);
  int caught() const { return caught_; }  // pieces sent into the load box by the volumes
  static int activations();  // since the process started: the report's magnetActivations
  static void ResetActivationsForTests();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnOffer(bool success);
  void ApplyBoost();
  Player* Vehicle() const;
  uint64_t offerId_ = 0;  // the open offer's number; 0: none
  bool pending_ = false;
  float remaining_ = 0.0f;
  int caught_ = 0;
  int caughtThisFrame_ = 0;
  int64_t catchFrame_ = -1;
};

// Turns the magnet on through its offer: the action a pickup's collected response, a button or a timer fires.
class ActivateMagnetAction : public ActionBase {
 public:
  void Fire() override {
    if (MagnetPowerUp::Instance) MagnetPowerUp::Instance->Activate();
  }
};

// True when nothing of _layer overlaps a sphere of _radius at the position (trigger volumes do not count).
class FreeSphereCondition {
 public:
  float _radius = 1.0f;
  uint32_t _layer = ~0u;  // layer mask
  bool IsMet(vl::Scene& scene, const glm::vec3& position) const;
};

// Places the magnet's pickup once per level at a free spot on a circle around itself.
class RadiusSpawner : public ActionBase {
 public:
  vl::TemplateRef _template;
  float _radius = 2.0f;
  FreeSphereCondition _condition;
  int32_t _maxSearchCount = 10;
  bool _clearY = false;

  void Spawn();
  void Fire() override { Spawn(); }
  // The candidate positions are drawn until one passes, 1 + _maxSearchCount at most; the last is used
  // even when it fails. `free` answers for each candidate.
  glm::vec3 FindPosition(const std::function<bool(const glm::vec3&)>& free);
  void Awake() override;
  void Start() override;  // makes the pickup, hidden, under the level's root
  // The pickup once placed (null before).
  vl::GameObject* spawned() const { return placed_ ? spawned_.Get() : nullptr; }

 private:
  vl::RandomStream rng_;
  vl::Ref<vl::GameObject> spawned_;
  bool placed_ = false;
};

// The pickup: fires its collected response (activating the magnet, removing the pickup) when touched.
class PickapableBehavior : public ActionBase {
 public:
  std::string Name = "Magnet";
  std::vector<vl::Ref<vl::Component>> _collected;
  void OnCollected() { FireAll(_collected); }
  void Fire() override { OnCollected(); }
};

}  // namespace game

namespace vl {
class UiText;
}

namespace game {

// The magnet's countdown on the HUD: _root shows while the magnet is on, _text the whole seconds left.
class MagnetTimerView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;
  vl::Ref<vl::UiText> _text;
  void LateUpdate() override;

 private:
  int shownSeconds_ = -1;
  char buffer_[24] = {};
};

}  // namespace game
