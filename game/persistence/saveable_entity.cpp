#include "game/persistence/saveable_entity.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/persistence/saveable.h"

namespace game {

vl::nrbf::Dictionary SaveableEntity::CaptureState(const vl::nrbf::Dictionary* previous) const {
  vl::nrbf::Dictionary state;
  for (const auto& component : gameObject().components()) {
    auto* saver = dynamic_cast<ISaveable*>(component.get());
    if (!saver) continue;
    const vl::nrbf::Value* kept =
        previous && saver->IsRestorePending() ? previous->Find(saver->SaverName()) : nullptr;
    state.Set(saver->SaverName(), kept ? *kept : saver->CaptureState());
  }
  return state;
}

bool SaveableEntity::RestoreState(const vl::nrbf::Value& state) const {
  const auto* map = state.As<vl::nrbf::Dictionary>();
  if (!map) return false;
  for (const auto& component : gameObject().components()) {
    auto* saver = dynamic_cast<ISaveable*>(component.get());
    if (!saver) continue;
    if (const vl::nrbf::Value* entry = map->Find(saver->SaverName())) saver->RestoreState(*entry);
  }
  return true;
}

VL_REGISTER(SaveableEntity) {
  vl::ComponentClass<SaveableEntity>("SaveableEntity").Field("_id", &SaveableEntity::_id);
}

}  // namespace game
