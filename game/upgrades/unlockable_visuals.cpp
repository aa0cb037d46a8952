/*
 * Keeps each look's lock flag and progress, and the one shared in-progress ID, directly in the
 * preferences store. Nothing is cached in the object, so the setters can be const and two records
 * with the same ID share one state. The registration at the end binds the fields of both types by
 * name.
 */
#include "game/upgrades/unlockable_visuals.h"

#include "engine/core/registry.h"

namespace game {

namespace {
std::string LockedKey(const std::string& id) { return id + "_locked"; }
std::string ProgressKey(const std::string& id) { return "PROGRESS_SELECTED_" + id; }
}  // namespace

bool UnlockableVisualData::IsLocked() const {
  // Only the exact text "True" counts as locked; any other stored text reads as open.
  // IsLockedAtStart matters only until SetLocked has stored a flag.
  return Prefs().GetStringView(LockedKey(ID), IsLockedAtStart ? "True" : "False") == "True";
}

void UnlockableVisualData::SetLocked(bool locked) const {
  Prefs().SetString(LockedKey(ID), locked ? "True" : "False");
}

int UnlockableVisualData::Progress() const { return Prefs().GetInt(ProgressKey(ID), 0); }
void UnlockableVisualData::SetProgress(int levels) const { Prefs().SetInt(ProgressKey(ID), levels); }

std::string UnlockableVisualData::CurrentSelectedID() { return Prefs().GetString(kInProgressKey, "-1"); }
void UnlockableVisualData::SetCurrentSelectedID(std::string_view id) { Prefs().SetString(kInProgressKey, id); }

VL_REGISTER(UnlockableVisuals) {
  vl::Record<UnlockableVisualData>("UnlockableVisualData")
      .Field("ID", &UnlockableVisualData::ID)
      .Field("IsLockedAtStart", &UnlockableVisualData::IsLockedAtStart)
      .Field("levelsToUnlock", &UnlockableVisualData::levelsToUnlock)
      .Field("sprite", &UnlockableVisualData::sprite)
      .Field("spriteBackground", &UnlockableVisualData::spriteBackground);
  vl::ComponentClass<VisualChangeHandler>("VisualChangeHandler")
      .Field("Key", &VisualChangeHandler::Key)
      .Field("Visuals", &VisualChangeHandler::Visuals);
}

}  // namespace game
