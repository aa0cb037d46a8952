#pragma once
// The popups of the game's flow: pause, tutorial start, win, lose, and the level-load failure.
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/economy/currency_reward.h"
#include "game/presentation/popup.h"

namespace game {

class PausePopup : public Popup {
 public:
  vl::Ref<vl::UiText> CoinsC;
  vl::Ref<vl::UiText> reasonText;  // why the game paused (the window lost focus); empty for a pause asked for
  vl::Ref<vl::UiButton> resumeButton, homeButton, settingsButton;
  bool Reusable() const override { return true; }
  void OnAwake() override;
  void OnStart() override;
  void Resume();
  void Home();
  void OpenSettings();  // over this popup: the game stays paused under both
};

// Shown before the tutorial level starts; the first touch or mouse press closes it.
class TutorialPopup : public Popup {
 public:
  bool Reusable() const override { return true; }
  void Update() override;
  void Pause();
  void Unpause();
};

class WinPopup : public Popup {
 public:
  bool _needExitTime = false;
  float _exitTime = 5;  // real-time seconds before moving on by itself
  vl::Ref<vl::UiText> _cointsCount;
  vl::Ref<vl::UiButton> nextButton, restartButton;

  bool Reusable() const override { return true; }
  void OnReuse() override;
  void OnAwake() override;
  void Init(CurrencyReward reward);
  void RestartLevel();
  void NextLevel();
  const CurrencyReward& reward() const { return reward_; }

 private:
  CurrencyReward reward_;
  vl::RoutineId exitRoutine_ = 0;
};

class LosePopup : public Popup {
 public:
  bool _needExitTime = false;
  float _exitTime = 5;
  vl::Ref<vl::UiButton> restartButton;

  bool Reusable() const override { return true; }
  void OnReuse() override { exitRoutine_ = 0; }
  void OnAwake() override;
  void OnStart() override;
  void RestartLevel();

 private:
  vl::RoutineId exitRoutine_ = 0;
};

// A level that did not load leaves the player under the loading cover: this gives a way out.
class LevelLoadFailedPopup : public Popup {
 public:
  vl::Ref<vl::UiButton> retryButton, quitButton;
  bool Reusable() const override { return true; }
  void OnAwake() override;
  void Retry();
  void Quit();
};

}  // namespace game
