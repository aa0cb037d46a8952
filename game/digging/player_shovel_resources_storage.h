#pragma once
// PlayerShovelResourcesStorage: the vehicle's load box. It keeps as many cells of its grid unlocked as the
// lifting capacity allows (PlayerConfig Lifting.MaxCapacity), counts what the box holds, and tells the game
// when the load becomes full ("Storage_Fulled") and when it stops being full ("Storage_Not_Fulled"), with a
// lid over the used floors and the animator's "FullStack" / "NormalStack" states.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/event_key.h"

namespace vl {
class GameObject;
}

namespace game {

class ResourceTransporter;
class PlaneTransformsGridGenerator;
class Animator;
struct PlayerConfig;

class PlayerShovelResourcesStorage : public vl::Component {
 public:
  static constexpr EventKey kFulledEvent{"Storage_Fulled"};         // the load box has become full
  static constexpr EventKey kNotFulledEvent{"Storage_Not_Fulled"};  // it has stopped being full

  // Authored.
  vl::Ref<ResourceTransporter> transporter;
  vl::Ref<PlaneTransformsGridGenerator> connectedGridGenerator;  // the load box grid
  vl::Ref<Animator> resAnimator;                                 // "NormalStack" / "FullStack"
  vl::Ref<vl::GameObject> fullBoxVisualTrans;                    // the lid shown over a full load

  // Run time.
  glm::vec3 _fullBoxVisualInitScale{1.0f};          // the lid's authored scale, taken at start
  int32_t _connectedGridGeneratorFloorDensity = 0;  // cells per floor before the density multiplier
  const PlayerConfig* _config = nullptr;            // the lifting table; the configuration asset unless set
  bool _wasFulled = false;
  int32_t reservedPlaces = 0;  // places a sand stack holds for units it is sending this step

  bool GetIsFull() const;           // every non-blocked cell holds a unit (a box without cells is full)
  int GetCellsCount() const;        // non-blocked cells
  int GetFilledCellsCount() const;  // filled cells, blocked ones included
  // Non-blocked cells minus filled ones (and minus the reservations when asked); never below 0.
  int GetEmptyCellsCount(bool countReserved) const;
  void ReservePlacesInCount(int count);        // capped at GetCellsCount()
  void ClearReservedPlacesInCount(int count);  // never below 0
  int MaxCapacity() const;                     // usable cells the lifting capacity gives now
  // The lifting upgrade's capacity (cells); until it is set the table's authored Lifting.MaxCapacity applies.
  void SetMaxCapacity(int cells) { liftingCapacity_ = cells; }

  void Awake() override;
  void Start() override;
  void Update() override;  // unlocks cells up to the lifting capacity
  void OnDestroy() override;

 private:
  void OnAdded();
  void OnRemoved();
  void PlayAnimatorState(const char* state);
  bool subscribed_ = false;
  int liftingCapacity_ = -1;  // -1: not set by the lifting upgrade
};

}  // namespace game
