/*
 * Polls the preferences store in each LateUpdate and switches two independent notices to match
 * what it reports. SetActive is called only when the state differs, and without a store both
 * notices are hidden.
 */
#include "game/presentation/save_failure_notice.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/time.h"

namespace game {

void SaveFailureNotice::LateUpdate() {
  const vl::PreferencesStore* store = engine().Get<vl::PreferencesStore>();
  const bool failing = store && store->savingFails();
  if (_root && _root->activeSelf() != failing) _root->SetActive(failing);
  // The shown time grows only while this holds, so once it reaches _damagedSeconds the notice
  // stays down for the rest of this component's life, though the store still reports the recovery.
  const bool damaged =
      store && !store->recoveredFrom().empty() && damagedShownFor_ < static_cast<double>(_damagedSeconds);
  if (damaged) damagedShownFor_ += engine().time().unscaledDeltaTime;
  if (_damagedRoot && _damagedRoot->activeSelf() != damaged) _damagedRoot->SetActive(damaged);
}

VL_REGISTER(SaveFailureNotice) {
  vl::ComponentClass<SaveFailureNotice>("SaveFailureNotice")
      .Field("_root", &SaveFailureNotice::_root)
      .Field("_damagedRoot", &SaveFailureNotice::_damagedRoot)
      .Field("_damagedSeconds", &SaveFailureNotice::_damagedSeconds);
}

}  // namespace game
