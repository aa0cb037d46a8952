#pragma once
// BaseScreen: a stack of open popups, each over a darkening panel that covers the screen. Popups are found
// by name in PopupsConfig and instantiated under popupsParentToScale one frame after the request. A popup
// that closes takes its own entry and its own panel off the stacks, wherever it stands in them, so a popup
// closing under another (its backdrop tapped through a panel that lets touches pass, a timed exit) never
// takes the other's panel with it.
//
// Panels, and closed popups of reusable classes, are kept hidden under popupsParentToScale and shown again
// at the next open of their kind: a popup opened and closed once opens and closes again without a single
// allocation (a template instance is some 3,700). Requests wait in slots that keep their storage.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/popup_host.h"
#include "game/presentation/popup.h"

namespace game {

class BaseScreen : public AsyncMono, public IPopupHost {
 public:
  using OnOpened = std::function<void(Popup&)>;
  static constexpr float kPanelAlpha = 0.3f;

  vl::Ref<vl::GameObject> popupsParentToScale;  // the UI node that holds panels and popups
  std::vector<vl::Ref<Popup>> CurrentPopupsP;   // top = last opened

  // Short form: when skipBlackButton is clear, tapping the darkened panel closes the popup.
  void OpenPopup(std::string_view popupName, bool skipBlackButton, OnOpened onOpened);
  // Full form: onClose runs when the popup closes (also when it is not found); with skipBlackButton the
  // panel lets touches through, with skipBlackField it is transparent and not faded.
  void OpenPopup(std::string_view popupName, OnOpened onOpened, std::function<void()> onClose,
                 bool skipBlackButton, bool fastOpen, bool skipBlackField);

  void OpenShortPopup(std::string_view name, bool skipBlackButton, std::function<void()> onOpened,
                      std::function<void()> onClosed) override;
  void OpenFullPopup(std::string_view name, std::function<void()> onOpened, std::function<void()> onClose,
                     bool skipBlackButton) override;

  ~BaseScreen() override;
  void LateUpdate() override;  // opens what was asked a frame ago; drops popups destroyed by other means

  void CloseCurrentPopup();  // Close() the top popup
  void CloseCurrentFast();   // FastClose() the top popup
  void ClosePopup();         // takes the top popup and its panel off the stacks, the panel fading out
  void FastClose();          // the same, the panel destroyed at once
  // What a popup calls as it closes: its own entry and panel leave the stacks, wherever they are; nothing
  // when it is not on them (closed already).
  void ClosePopup(const Popup& popup);
  void FastClose(const Popup& popup);
  Popup* TopPopup() const;
  size_t panelCount() const { return currentPanelsP_.size(); }
  const std::vector<vl::Ref<vl::GameObject>>& panels() const { return currentPanelsP_; }  // bottom first
  // Open requests still waiting for their frame, on every screen (the world is about to stop under them).
  static int PendingOpens() { return pendingOpens_; }

  // Popups opened in this run, by name, in the order first opened (for the run's report).
  static const std::vector<std::pair<std::string, int>>& OpenedCounts();
  static void ResetOpenedCounts();

  // The open popup called `name` (its object's name), topmost first; nullptr when none is.
  Popup* FindOpen(std::string_view name) const;
  // Closed popups of this screen waiting, hidden, to be opened again (for checks and measures).
  int keptCount() const;

 private:
  vl::Transform& PopupsParent();        // where popups and their panels are made
  static void ToTop(vl::Transform& t);  // drawn over its siblings
  friend class Popup;
  struct Request {
    std::string name;  // kept between uses, so a name fits without allocating
    OnOpened onOpened;
    std::function<void()> onOpenedPlain;  // the IPopupHost forms' callbacks, run as they are
    std::function<void()> onClosed;       // a listener of the popup's onClose (short form)
    std::function<void()> onClose;        // full form: also run when the popup is not found
    bool fullForm = false, skipBlackButton = false, fastOpen = false, skipBlackField = false;
    bool used = false;
    int64_t frame = 0;   // asked in this frame; opened in a later one
    uint64_t order = 0;  // requests open in the order asked
  };
  Request& NewRequest(std::string_view name);
  void OpenDue();
  void Open(Request& request);
  vl::GameObject* TakePanel(bool transparent, bool catchesTouches);  // a waiting one, else a new one
  Popup* TakeKept(const std::string& name);
  bool Keep(Popup& popup);  // by a reusable popup that has closed: hides it for the next open
  void RemoveAt(size_t index, bool fadePanel);
  void DropVanished();  // entries whose popup was destroyed by other means, with their panels

  struct KeptKind {
    std::string name;
    std::vector<vl::Ref<Popup>> waiting;
  };
  std::vector<vl::Ref<vl::GameObject>> currentPanelsP_;
  std::vector<vl::Ref<vl::GameObject>> panels_;  // every panel made here, shown or waiting (inactive)
  std::vector<KeptKind> kept_;
  std::vector<Request> requests_;
  Request opening_;  // the request being opened, swapped out of its slot so new requests may take it
  int pending_ = 0;
  uint64_t nextOrder_ = 0;
  static int pendingOpens_;
};

// Popup templates by name, and the screen of the scene.
struct PopupsHandler {
  // The template of the popup called `name`: the first in PopupsConfig whose root has that name and a
  // popup component; an empty reference when there is none.
  static vl::TemplateRef GetPopup(const std::string& name);
  static BaseScreen* GetScreen();
};

}  // namespace game
