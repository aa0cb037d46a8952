#pragma once
// UIBehaviour: shows or hides a UI subtree through the canvas group on its object (found, or added, when
// first needed): shown is alpha 1 and taking clicks, hidden alpha 0 and letting them through.
// WinEffect: plays the win flourish on its animator.
#include "engine/core/component.h"

namespace vl {
class CanvasGroup;
}

namespace game {

class UIBehaviour : public vl::Component {
 public:
  void SetActive(bool flag);

 private:
  vl::CanvasGroup* group_ = nullptr;
};

class WinEffect : public vl::Component {
 public:
  void Play();  // the animator's "WinPart_NoText" state
};

}  // namespace game
