#pragma once
// ResourceManager: the registry of live sand pieces of the level. Cleared when a game is prepared, so pieces
// of the previous level are never counted in the next one.
#include <vector>

namespace vl {
class Component;
}

namespace game {

class ResourceManager {
 public:
  static void Register(vl::Component* piece);
  static void Unregister(vl::Component* piece);
  static void Clear();
  static const std::vector<vl::Component*>& Pieces();
};

}  // namespace game
