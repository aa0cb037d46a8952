/*
 * Shows one of three step texts and runs a callback when the player goes on. StepPopupAction is
 * the level's side: Send opens the popup and hands it a callback that fires the action's own
 * senders. As the popup is reused, OnReuse drops the last caller's callback and resets the text
 * before Initialize sets both for the new step.
 */
#include "game/presentation/popups/step_complete_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/sound_player.h"
#include "game/ground/trigger_actions.h"
#include "game/presentation/base_screen.h"

namespace game {

// The colour is set whatever the state, so a hidden icon already has it when shown later.
void StagesContainer::SetActive(bool state, glm::vec4 sprite) {
  if (ico) ico->SetActive(state);
  if (tick) tick->SetActive(state);
  if (icoImage) icoImage->color = sprite;
}

void Popup_Step_Complete::OnAwake() {
  if (button) button->onClick.AddListener([this] { Click(); });
  ShowStep(1);  // the three texts share one place: never all at once, also before Initialize
}

void Popup_Step_Complete::OnReuse() {
  // Without this, a reopening that skips Initialize would run the previous step's action on its
  // click.
  EndAction = nullptr;
  ShowStep(1);
}

void Popup_Step_Complete::Initialize(std::function<void()> endAction, int stageNumber) {
  SoundPlayer::PlaySoundFx("StepPopup");
  ShowStep(stageNumber);
  EndAction = std::move(endAction);
}

void Popup_Step_Complete::ShowStep(int stageNumber) {
  // The array's order ties text to step: stage 2 shows text2 and hides the others, while 0 or 4
  // hides all three.
  const vl::Ref<vl::GameObject>* texts[] = {&text1, &text2, &text3};
  for (int i = 0; i < 3; ++i)
    if (*texts[i]) (*texts[i])->SetActive(stageNumber == i + 1);
}

void Popup_Step_Complete::Click() {
  if (isClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Runs while the popup is still open; Close follows once the action has returned. An empty
  // action is allowed and just closes.
  if (EndAction) EndAction();
  Close();
}

void StepPopupAction::Send() {
  BaseScreen* screen = PopupsHandler::GetScreen();
  if (!screen) {
    vl::LogWarning(gameObject().name() + ": StepPopupAction found no screen to open " + kPopupName + " on");
    return;
  }
  const vl::Ref<StepPopupAction> self(this);  // the level may be gone by the time the player goes on
  const int stage = stageNumber;
  // The stage is copied into the setup callback, so that callback needn't read the component. A
  // popup of another type under this name is opened but not initialized.
  screen->OpenPopup(kPopupName, /*skipBlackButton=*/true, [self, stage](Popup& popup) {
    if (auto* step = dynamic_cast<Popup_Step_Complete*>(&popup))
      step->Initialize(
          [self] {
            // Looked up at the click, not at opening: if the action is gone by then, nothing is
            // fired and the popup still closes.
            if (const StepPopupAction* action = self.Get()) FireAll(action->_onContinue);
          },
          stage);
  });
}

// StagesContainer is a plain struct, not a component, so it is registered as a record; the popup's
// stagesIco list is made of it.
VL_REGISTER(Popup_Step_Complete) {
  vl::Record<StagesContainer>("StagesContainer")
      .Field("ico", &StagesContainer::ico)
      .Field("tick", &StagesContainer::tick)
      .Field("icoImage", &StagesContainer::icoImage);
  vl::ComponentClass<Popup_Step_Complete>("Popup_Step_Complete")
      .Base<Popup>()
      .Field("stagesIco", &Popup_Step_Complete::stagesIco)
      .Field("sp", &Popup_Step_Complete::sp)
      .Field("text1", &Popup_Step_Complete::text1)
      .Field("text2", &Popup_Step_Complete::text2)
      .Field("text3", &Popup_Step_Complete::text3)
      .Field("button", &Popup_Step_Complete::button);
  vl::ComponentClass<StepPopupAction>("StepPopupAction")
      .Field("stageNumber", &StepPopupAction::stageNumber)
      .Field("_onContinue", &StepPopupAction::_onContinue);
}

}  // namespace game
