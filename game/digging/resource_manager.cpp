#include "game/digging/resource_manager.h"

#include <algorithm>

namespace game {
namespace {
std::vector<vl::Component*>& Live() {
  static std::vector<vl::Component*> pieces;
  return pieces;
}
}  // namespace

void ResourceManager::Register(vl::Component* piece) { Live().push_back(piece); }

void ResourceManager::Unregister(vl::Component* piece) {
  auto& v = Live();
  auto it = std::find(v.begin(), v.end(), piece);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}

void ResourceManager::Clear() { Live().clear(); }

const std::vector<vl::Component*>& ResourceManager::Pieces() { return Live(); }

}  // namespace game
