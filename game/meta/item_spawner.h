#pragma once
// ItemSpawner: what a gold chest throws out when it opens. Its spawn template is an inactive object of the
// level kept under the chest; the level registry looks into it for collection pieces, so a piece hidden in
// a chest counts among the level's pieces before the chest is opened. Throwing comes with the chests.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class ItemSpawner : public vl::Component {
 public:
  vl::Ref<vl::GameObject> spawnTemplate;  // the object it shows and throws; none: nothing
};

}  // namespace game
