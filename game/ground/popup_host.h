#pragma once
// IPopupHost: a screen that opens popups by name for the libraries below the screens: the pause and settings
// popups of GameLogic, the consent popup of MainLoader, the daily reward popup of the meta game. The screens
// (BaseScreen, at the top) implement it; the others ask the active scene for its one (FindPopupHost), so
// they need no screen type.
#include <functional>
#include <string_view>

namespace vl {
class Scene;
}

namespace game {

class IPopupHost {
 public:
  virtual ~IPopupHost() = default;
  // Names are views: a request keeps its own copy in storage it reuses, so asking allocates nothing.
  // The short form: with skipBlackButton clear, tapping the darkened background closes the popup. onOpened
  // runs once it shows, onClosed whenever it closes (either may be empty).
  virtual void OpenShortPopup(std::string_view name, bool skipBlackButton, std::function<void()> onOpened,
                              std::function<void()> onClosed) = 0;
  // The full form, fastOpen and skipBlackField clear: onOpened runs once it shows, onClose when it closes
  // (also when the popup is not found).
  virtual void OpenFullPopup(std::string_view name, std::function<void()> onOpened,
                             std::function<void()> onClose, bool skipBlackButton) = 0;
};

// The scene's active screen; nullptr when it has none.
IPopupHost* FindPopupHost(const vl::Scene& scene);

}  // namespace game
