#pragma once
// Popup: the base of every modal window. A screen instantiates it by name, keeps it on its stack and closes
// it from the top. Opening fades the popup in and raises onOpen when the fade ends; closing fades it out,
// raises onClose and destroys it. Fades run on unscaled time, so popups work with the game paused.
#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace vl {
class CanvasGroup;
}

namespace game {

class BaseScreen;

class Popup : public vl::Component {
 public:
  static constexpr double kFadeSeconds = 0.2;

  BaseScreen* ParentScreen = nullptr;  // set by the screen; the game screen when unset
  vl::UiEvent onOpen;
  vl::UiEvent onClose;
  bool fastOpen = false;  // the screen's fastOpen flag: the open fade is nearly instant

  void Awake() override;
  void Start() override;
  ~Popup() override;

  // Popups that exist now, opening, shown or closing, in every scene: while any does, the world waits
  // under it and the frame is no frame of play.
  static int LiveCount() { return live_; }

  virtual void OnAwake() {}
  virtual void OnStart() {}

  virtual void Close();     // plays "Click" and closes; ignored when closing already started
  void CloseMute();         // closes without the click
  void FastClose();         // closes at once, no fade
  void CloseWithoutHide();  // raises onClose but stays
  bool isClosed() const { return isClosed_; }
  bool isOpened() const { return opened_; }

 protected:
  bool isClosed_ = false;

 private:
  void SetAlpha(float a);
  static int live_;
  bool counted_ = false;
  vl::CanvasGroup* group_ = nullptr;
  bool opened_ = false;
  bool hiding_ = false;
};

}  // namespace game
