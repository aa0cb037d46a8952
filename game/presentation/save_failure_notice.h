#pragma once
// SaveFailureNotice: a small HUD notice shown while the player's progress does not reach the disk — the
// preferences store's commits fail (disk full, a lock) or it is kept in memory (a read-only data folder).
// The store keeps retrying; the notice goes once a commit succeeds again. A second notice says for a few
// seconds that the saved progress was found damaged, kept aside, and the game starts anew.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class SaveFailureNotice : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;         // shown while saving fails
  vl::Ref<vl::GameObject> _damagedRoot;  // shown after the start when the store was found damaged
  float _damagedSeconds = 10.0f;         // unscaled seconds the damaged notice stays up

  void LateUpdate() override;

 private:
  double damagedShownFor_ = 0.0;
};

}  // namespace game
