#pragma once
// The older window set, kept beside the popups: a controller holding plain windows (a body object and a
// close action) and its win and fail windows. Nothing in the game's flow opens them; levels may.
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/currency_reward.h"

namespace game {

class WindowObject : public vl::Component {
 public:
  vl::Ref<vl::GameObject> body;
  std::function<void()> closeAction;
  void Deactivate();  // runs closeAction, then hides body
};

class WindowController : public vl::Component {
 public:
  static WindowController* Instance;
  std::vector<vl::Ref<WindowObject>> windows;
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

class WInWindow : public WindowObject {
 public:
  vl::Ref<vl::GameObject> doubleRew;
  vl::Ref<vl::UiImage> star1, star2, star3;
  vl::Ref<vl::GameObject> starEffect1, starEffect2, starEffect3;
  glm::vec4 greyStar{0.6f, 0.6f, 0.6f, 1.0f};       // the star sprites, as colours
  glm::vec4 collectedStar{1.0f, 0.84f, 0.2f, 1.0f};
  vl::Ref<vl::UiText> levelNumber, CointsCount;

  void Initialize(CurrencyReward reward);  // shows the reward's count
  void RestartLevel();
  void NextLevel();

 private:
  CurrencyReward reward_;
};

class FailWindow : public WindowObject {
 public:
  void RestartLevel();
  void WatchADAndContinue();  // the desktop has no advertisements: logged as an error
};

}  // namespace game
