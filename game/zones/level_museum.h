#pragma once
// ILevelMuseum: the current level's collection museum as the idle buildings' panels see it: whether there is
// one, whether a collection an upgrade requires is complete, and the name and icon the panel shows for it.
// CustomLevelHolder (the flow) implements it and provides it to the engine while it lives:
// engine().Get<ILevelMuseum>(), nullptr outside a game scene.
#include <string_view>

#include "game/economy/icon.h"

namespace game {

class ILevelMuseum {
 public:
  virtual bool CurrentLevelHasMuseum() const = 0;  // false too while no level is registered
  // False without a museum and for a collection none of its tabs shows (the museum logs that).
  virtual bool IsCollectionComplete(std::string_view collectionId) const = 0;
  // The configured name and icon of a collection; the id itself and no icon for one the config lacks.
  virtual std::string_view CollectionName(std::string_view collectionId) const = 0;
  virtual Icon CollectionIcon(std::string_view collectionId) const = 0;

 protected:
  ~ILevelMuseum() = default;
};

}  // namespace game
