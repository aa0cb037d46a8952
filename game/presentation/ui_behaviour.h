#pragma once
// UIBehaviour: shows or hides a UI subtree through the canvas group on its object (found, or added, when
// first needed): shown is alpha 1 and taking clicks, hidden alpha 0 and letting them through.
// WinEffect: plays the win flourish on its animator; as an event sender it plays when sent (a bus listener
// on the HUD plays it for "Tutorial_Win_Effect").
// WinFlourish: draws that flourish, the animator's state having no clip of its own: for `seconds` after its
// animator enters "WinPart_NoText" its visual shows, grows from fromScale to toScale and fades out over the
// last half; then it hides until the next play.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/event_senders.h"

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

class WinEffect : public vl::Component, public IEventSender {
 public:
  static constexpr const char* kState = "WinPart_NoText";
  void Play();  // the animator's "WinPart_NoText" state
  void Send() override { Play(); }
};

class WinFlourish : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _visual;  // shown while it plays; hidden at creation
  float seconds = 1.6f;             // game seconds of one play
  float fromScale = 0.4f;
  float toScale = 1.3f;
  void Awake() override;
  void LateUpdate() override;
  bool playing() const { return playing_; }

 private:
  vl::CanvasGroup* group_ = nullptr;
  bool playing_ = false;
};

}  // namespace game
