#pragma once
// SaveFailureNotice: a small HUD notice shown while the player's progress does not reach the disk — the
// preferences store's commits fail (disk full, a lock) or it is kept in memory (a read-only data folder).
// The store keeps retrying; the notice goes once a commit succeeds again.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class SaveFailureNotice : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;  // shown while saving fails

  void LateUpdate() override;
};

}  // namespace game
