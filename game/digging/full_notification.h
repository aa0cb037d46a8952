#pragma once
// FullNotification: the "full" notice of the HUD, shown while the load box is full.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/dispose.h"

namespace vl {
class GameObject;
}

namespace game {

class FullNotification : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _root;  // the notice: shown on "Storage_Fulled", hidden on "Storage_Not_Fulled"

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFulled();
  void OnNotFulled();
  EventDisposal disposal_;
};

}  // namespace game
