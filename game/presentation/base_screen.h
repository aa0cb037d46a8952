#pragma once
// BaseScreen: a stack of open popups, each over a darkening panel that covers the screen. Popups are found
// by name in PopupsConfig and instantiated under popupsParentToScale one frame after the request. A popup
// that closes takes its own entry and its own panel off the stacks, wherever it stands in them, so a popup
// closing under another (its backdrop tapped through a panel that lets touches pass, a timed exit) never
// takes the other's panel with it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/ground/popup_host.h"
#include "game/ground/async_mono.h"
#include "game/presentation/popup.h"

namespace game {

class BaseScreen : public AsyncMono, public IPopupHost {
 public:
  using OnOpened = std::function<void(Popup&)>;
  static constexpr float kPanelAlpha = 0.3f;

  vl::Ref<vl::GameObject> popupsParentToScale;  // the UI node that holds panels and popups
  std::vector<vl::Ref<Popup>> CurrentPopupsP;   // top = last opened

  // Short form: when skipBlackButton is clear, tapping the darkened panel closes the popup.
  void OpenPopup(const std::string& popupName, bool skipBlackButton, OnOpened onOpened);
  // Full form: onClose runs when the popup closes (also when it is not found); with skipBlackButton the
  // panel lets touches through, with skipBlackField it is transparent and not faded.
  void OpenPopup(const std::string& popupName, OnOpened onOpened, std::function<void()> onClose,
                 bool skipBlackButton, bool fastOpen, bool skipBlackField);

  void OpenShortPopup(const std::string& name, bool skipBlackButton, std::function<void()> onOpened,
                      std::function<void()> onClosed) override;
  void OpenFullPopup(const std::string& name, std::function<void()> onOpened, std::function<void()> onClose,
                     bool skipBlackButton) override;

  void LateUpdate() override;  // drops popups destroyed by other means, with their panels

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

 private:
  struct Request {
    std::string name;
    OnOpened onOpened;
    std::function<void()> onClose;
    bool fullForm, skipBlackButton, fastOpen, skipBlackField;
  };
  vl::Routine Open(Request request);
  vl::GameObject* CreatePanel(bool transparent, bool catchesTouches);
  void RemoveAt(size_t index, bool fadePanel);
  void DropVanished();  // entries whose popup was destroyed by other means, with their panels
  std::vector<vl::Ref<vl::GameObject>> currentPanelsP_;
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
