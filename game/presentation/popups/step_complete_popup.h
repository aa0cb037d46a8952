#pragma once
// Popup_Step_Complete: a step (star) of the level reached. It shows the text of that step and the stage
// icons; its button runs the caller's end action and closes.
// StepPopupAction: a level step's action that opens that popup for its step number; Continue sends its own
// _onContinue senders. The game waits under the popup as under any other.
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/ground/event_senders.h"
#include "game/presentation/popup.h"

namespace game {

// One stage icon of the step popup: the icon and its tick, shown or hidden together.
struct StagesContainer {
  vl::Ref<vl::GameObject> ico, tick;
  vl::Ref<vl::UiImage> icoImage;
  void SetActive(bool state, glm::vec4 sprite);  // sprite: the icon's colour
};

class Popup_Step_Complete : public Popup {
 public:
  std::function<void()> EndAction;
  std::vector<StagesContainer> stagesIco;
  vl::Ref<vl::UiImage> sp;
  vl::Ref<vl::GameObject> text1, text2, text3;  // one per step number
  vl::Ref<vl::UiButton> button;

  bool Reusable() const override { return true; }
  void OnReuse() override;
  void OnAwake() override;
  // stageNumber 1..3 shows that step's text; another number shows none.
  void Initialize(std::function<void()> endAction, int stageNumber);
  void Click();

 private:
  void ShowStep(int stageNumber);
};

class StepPopupAction : public vl::Component, public IEventSender {
 public:
  static constexpr const char* kPopupName = "Popup_Step_Complete";
  int stageNumber = 1;                              // the step it tells of, 1 for the first star
  std::vector<vl::Ref<vl::Component>> _onContinue;  // event senders, sent when the player goes on
  void Send() override;                             // opens the popup on the scene's screen
};

}  // namespace game
