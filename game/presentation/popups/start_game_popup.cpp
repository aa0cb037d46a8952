/*
 * Runs the start card's buttons and the bonus label's grow. The label's scale is recorded once at
 * creation and serves as both the grow's target and the size restored on reuse. The label stays
 * hidden until ShowBonusLevelLabel is called for that opening.
 */
#include "game/presentation/popups/start_game_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"
#include "game/flow/game_logic.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/sound_player.h"
#include "game/presentation/game_screen.h"
#include "game/sale/podium_events.h"

namespace game {

void StartGamePopup::OnAwake() {
  if (bonusLevelLabel) {
    vl::Transform& t = bonusLevelLabel->gameObject().transform();
    // Must be read before any grow has run, as the grow starts by setting the scale to zero.
    initBonusLevelLabelScale = t.localScale();
    bonusLevelLabel->gameObject().SetActive(false);
  }
  if (playButton) playButton->onClick.AddListener([this] { Play(); });
  if (settingsButton) settingsButton->onClick.AddListener([this] { OpenSettings(); });
  if (shopButton) shopButton->onClick.AddListener([this] { OpenShop(); });
}

void StartGamePopup::OnReuse() {
  if (!bonusLevelLabel) return;  // the bonus label shows only when the opener asks for it again
  vl::GameObject& label = bonusLevelLabel->gameObject();
  // The grow may still be running from the last opening; it is stopped first, or it would go on
  // changing the scale restored on the next line.
  vl::TweenSystem::Of(scene()).KillAll(label.transform());
  label.transform().SetLocalScale(initBonusLevelLabelScale);
  label.SetActive(false);
}

// Closes before starting the flow, so whatever PreStartGame opens doesn't find this card still in
// place. The isClosed check keeps a second click from starting the level twice.
void StartGamePopup::Play() {
  if (isClosed()) return;
  Close();
  if (GameLogic::Instance) GameLogic::Instance->PreStartGame();
}

void StartGamePopup::OpenSettings() {
  SoundPlayer::PlaySoundFx("Click");
  if (GameScreen::Instance) GameScreen::Instance->Settings();
}

void StartGamePopup::OpenShop() {
  SoundPlayer::PlaySoundFx("Click");
  EventManager::Invoke(PodiumEvents::kOpenShop);
}

void StartGamePopup::ShowBonusLevelLabel() {
  vl::Log("this work");
  if (!bonusLevelLabel) return;
  vl::GameObject& label = bonusLevelLabel->gameObject();
  label.SetActive(true);
  label.transform().SetLocalScale(glm::vec3(0.0f));
  vl::TweenManager& tweens = vl::TweenSystem::Of(scene());
  // Drops an earlier grow, so that two tweens never drive the same scale when this is called
  // twice.
  tweens.KillAll(label.transform());
  // Runs on unscaled time, so the label grows even while the game's time is slowed or stopped
  // under the popup.
  tweens.Scale(label.transform(), initBonusLevelLabelScale, static_cast<float>(kLabelGrowSeconds)).SetUnscaled();
}

VL_REGISTER(StartGamePopup) {
  vl::ComponentClass<StartGamePopup>("StartGamePopup")
      .Base<Popup>()
      .Field("bonusLevelLabel", &StartGamePopup::bonusLevelLabel)
      .Field("playButton", &StartGamePopup::playButton)
      .Field("settingsButton", &StartGamePopup::settingsButton)
      .Field("shopButton", &StartGamePopup::shopButton);
}

}  // namespace game
