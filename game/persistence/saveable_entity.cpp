/*
 * Walks the object's components to capture, prepare and restore the states of its savers in one
 * map keyed by SaverName. Capture and preparation share ForEachSaver and so one component order,
 * which lets a capture match savers to map entries by position. Only when names or counts differ
 * is the map rebuilt by name. Restoring looks entries up by name and does not depend on their
 * order.
 */
#include "engine/core/type_cast.h"
#include "game/persistence/saveable_entity.h"

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/persistence/saveable.h"

namespace game {
namespace {

// Calls f(saver, i) for the object's savers in component order.
template <typename F>
void ForEachSaver(const vl::GameObject& object, F&& f) {
  // i counts savers, not components: for plain, saver, plain, saver the calls get 0 and 1, the
  // savers' positions in the map.
  std::size_t i = 0;
  for (const auto& component : object.components()) {
    if (auto* saver = vl::TypeCast<ISaveable>(component.get())) f(*saver, i++);
  }
}

}  // namespace

void SaveableEntity::CaptureState(vl::nrbf::Dictionary& state, bool keepPending) const {
  bool same = true;
  std::size_t savers = 0;
  ForEachSaver(gameObject(), [&](ISaveable& saver, std::size_t i) {
    // The size test comes before the indexing, so a map with fewer entries than savers ends the
    // comparison instead of being read past its end.
    same = same && i < state.entries.size() && state.entries[i].first == saver.SaverName();
    savers = i + 1;
  });
  // Catches leftover entries: two matching savers against a map of three still lead to a rebuild.
  same = same && savers == state.entries.size();
  if (same) {
    ForEachSaver(gameObject(), [&](ISaveable& saver, std::size_t i) {
      if (!(keepPending && saver.IsRestorePending())) saver.CaptureInto(state.entries[i].second);
    });
    return;
  }
  // Another layout (an older file, a saver added or gone): a map in the savers' order, one entry per name,
  // taking over the entries it keeps. This allocates; it happens once.
  vl::nrbf::Dictionary rebuilt;
  std::vector<bool> had;  // per entry of rebuilt: it was in state
  ForEachSaver(gameObject(), [&](ISaveable& saver, std::size_t) {
    const std::string_view name = saver.SaverName();
    if (rebuilt.Find(name)) return;
    vl::nrbf::Value* old = state.Find(name);
    had.push_back(old != nullptr);
    rebuilt.entries.emplace_back(std::string(name), old ? std::move(*old) : vl::nrbf::Value());
  });
  // Entries whose name no saver claimed go away here with the old map.
  state = std::move(rebuilt);
  ForEachSaver(gameObject(), [&](ISaveable& saver, std::size_t) {
    const std::string_view name = saver.SaverName();
    std::size_t at = 0;
    while (state.entries[at].first != name) ++at;
    // A pending saver that had no earlier entry is captured all the same, since its new entry is
    // still an empty Value.
    if (!(keepPending && saver.IsRestorePending() && had[at])) saver.CaptureInto(state.entries[at].second);
  });
}

vl::nrbf::Dictionary SaveableEntity::CaptureState() const {
  vl::nrbf::Dictionary state;
  CaptureState(state, false);
  return state;
}

std::size_t SaveableEntity::PrepareCapture(vl::nrbf::Dictionary* kept) const {
  std::size_t bytes = 0;
  ForEachSaver(gameObject(), [&](ISaveable& saver, std::size_t) {
    bytes += saver.PrepareCapture(kept ? kept->Find(saver.SaverName()) : nullptr);
  });
  return bytes;
}

bool SaveableEntity::RestoreState(const vl::nrbf::Value& state) const {
  const auto* map = state.As<vl::nrbf::Dictionary>();
  if (!map) return false;
  for (const auto& component : gameObject().components()) {
    auto* saver = vl::TypeCast<ISaveable>(component.get());
    if (!saver) continue;
    if (const vl::nrbf::Value* entry = map->Find(saver->SaverName())) saver->RestoreState(*entry);
  }
  return true;
}

VL_REGISTER(SaveableEntity) {
  vl::ComponentClass<SaveableEntity>("SaveableEntity").Field("_id", &SaveableEntity::_id);
}

}  // namespace game
