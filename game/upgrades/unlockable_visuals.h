#pragma once
// Looks that open with play and one of which is chosen at a time.
//
//   UnlockableVisualData  a look with an ID. Kept in the preferences store: its lock flag "<ID>_locked"
//                         ("True" or "False", absent: IsLockedAtStart), its progress "PROGRESS_SELECTED_<ID>"
//                         (levels played toward opening it, 0 at first), and "STATIC_Selected_ID_InProgress",
//                         shared by every look: the ID of the one being worked toward ("-1": none).
//   VisualChangeHandlerBase<T>  a list of such looks and the chosen one, whose ID is kept under Key: a
//                         locked look cannot be chosen, opening one chooses it, and every choice made with
//                         callbacks raises SelectedChanged. A stored ID that names no look (or a locked one)
//                         falls back to the first open look.
//   VisualChangeHandler   the handler of UnlockableVisualData looks, as scenes place it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/ground/events/callback_list.h"
#include "game/toolkit/prefs.h"

namespace game {

struct UnlockableVisualData {
  static constexpr const char* kInProgressKey = "STATIC_Selected_ID_InProgress";

  std::string ID;
  bool IsLockedAtStart = true;
  int32_t levelsToUnlock = 8;
  std::string sprite;            // icon shown for it
  std::string spriteBackground;  // the icon's backing

  bool IsLocked() const;
  void SetLocked(bool locked) const;
  int Progress() const;
  void SetProgress(int levels) const;
  static std::string CurrentSelectedID();
  static void SetCurrentSelectedID(std::string_view id);
};

template <class T>
class VisualChangeHandlerBase : public vl::Component {
 public:
  std::string Key = "Selected_Visual_ID";  // where the chosen look's ID is kept
  std::vector<T> Visuals;
  std::vector<const T*> AvailableVisuals;  // the open looks, in list order
  const T* Selected = nullptr;
  CallbackList<const T&> SelectedChanged;

  // The stored choice (or the first open look) without callbacks: the scene starts with it shown.
  void Awake() override {
    const std::string_view stored = Prefs().GetStringView(Key, "");
    const T* chosen = Find(stored);
    if (!chosen || chosen->IsLocked()) chosen = FirstOpen();
    if (chosen) SelectById(chosen->ID, false);
  }
  void SetSelected(const T& visual) {
    if (!visual.IsLocked()) SelectById(visual.ID, true);
  }
  void Unlock(const T& visual) {
    visual.SetLocked(false);
    SelectById(visual.ID, true);
  }
  void SelectById(std::string_view id, bool withCallbacks) {
    if (Visuals.empty()) return;
    Prefs().SetString(Key, id);
    Selected = Find(id);
    AvailableVisuals.clear();
    for (const T& visual : Visuals)
      if (!visual.IsLocked()) AvailableVisuals.push_back(&visual);
    if (withCallbacks && Selected) SelectedChanged.Invoke(*Selected);
  }

 private:
  const T* Find(std::string_view id) const {
    for (const T& visual : Visuals)
      if (visual.ID == id) return &visual;
    return nullptr;
  }
  const T* FirstOpen() const {
    for (const T& visual : Visuals)
      if (!visual.IsLocked()) return &visual;
    return nullptr;
  }
};

class VisualChangeHandler final : public VisualChangeHandlerBase<UnlockableVisualData> {};

}  // namespace game
