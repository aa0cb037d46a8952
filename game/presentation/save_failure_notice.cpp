/*
 * Polls the preferences store late in each frame and matches the notice's visibility to it, so no
 * event is needed.
 */
#include "game/presentation/save_failure_notice.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/storage/preferences_store.h"

namespace game {

void SaveFailureNotice::LateUpdate() {
  const vl::PreferencesStore* store = engine().Get<vl::PreferencesStore>();
  const bool failing = store && store->savingFails();
  // SetActive is called only on a change. Without a store nothing counts as failing.
  if (_root && _root->activeSelf() != failing) _root->SetActive(failing);
}

VL_REGISTER(SaveFailureNotice) {
  vl::ComponentClass<SaveFailureNotice>("SaveFailureNotice").Field("_root", &SaveFailureNotice::_root);
}

}  // namespace game
