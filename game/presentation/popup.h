#pragma once
// Popup: the base of every modal window. A screen opens it by name, keeps it on its stack and closes it from
// the top. Opening fades the popup in and raises onOpen when the fade ends; closing fades it out, raises
// onClose, and then the popup goes: destroyed, or, for a reusable popup class, kept hidden by its screen
// to be opened again without building it anew. Fades run on unscaled time, so popups work with the game
// paused, and in LateUpdate rather than in routines, so that opening and closing a kept popup allocates
// nothing (a popup class that overrides LateUpdate calls this one).
#include <cstdint>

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
  void LateUpdate() override;
  ~Popup() override;

  // Popups that exist now, opening, shown or closing, in every scene (kept ones waiting hidden do not
  // count): while any does, the world waits under it and the frame is no frame of play.
  static int LiveCount() { return live_; }

  virtual void OnAwake() {}
  // Each time the popup opens, after the opener's call (kept popups open more than once).
  virtual void OnStart() {}

  // A popup class whose every open shows only what OnEnable, OnStart, OnReuse and its opener set says so;
  // its screen then keeps a closed one hidden and opens that again. Such a class sets up its listeners once
  // (in OnAwake) and never relies on state left by its previous opening.
  virtual bool Reusable() const { return false; }
  // A kept popup is about to open again: forget what its last opener gave it. OnEnable (the object is
  // shown again), the opener's call and OnStart follow.
  virtual void OnReuse() {}

  virtual void Close();     // plays "Click" and closes; ignored when closing already started
  void CloseMute();         // closes without the click
  void FastClose();         // closes at once, no fade
  void CloseWithoutHide();  // raises onClose but stays
  bool isClosed() const { return isClosed_; }
  bool isOpened() const { return opened_; }
  bool isKept() const { return kept_; }  // closed and waiting, hidden, to be opened again

 protected:
  bool isClosed_ = false;

 private:
  friend class BaseScreen;
  enum class Fade : uint8_t { None, In, Out };
  void BeginFade(Fade fade, float from, float to, double seconds);
  void Gone();              // after onClose: kept by its screen, or destroyed
  void MarkKept();          // by the screen, as it hides the popup
  void PrepareReuse();      // by the screen, before showing a kept popup again
  void OpenAgain();         // by the screen, after the opener's call on a kept popup
  void SetAlpha(float a);
  static int live_;
  bool counted_ = false;
  vl::CanvasGroup* group_ = nullptr;
  bool opened_ = false;
  bool hiding_ = false;
  bool kept_ = false;
  Fade fade_ = Fade::None;
  float fadeFrom_ = 0, fadeTo_ = 0;
  double fadeSeconds_ = 0, fadeElapsed_ = 0;
  int64_t fadeStartFrame_ = 0;  // a fade advances from the frame after it started, as a routine would
};

}  // namespace game
