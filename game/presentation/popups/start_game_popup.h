#pragma once
// StartGamePopup: the level's start card. Play closes it and enters the game screen's start flow (the
// tutorial popup first on the tutorial level); Settings opens the settings popup over it; Shop raises
// "OpenShop". A bonus level shows its label with a short grow.
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/popup.h"

namespace game {

class StartGamePopup : public Popup {
 public:
  static constexpr double kLabelGrowSeconds = 1.25;

  vl::Ref<vl::UiText> bonusLevelLabel;
  glm::vec3 initBonusLevelLabelScale{1.0f};  // taken from the label at creation
  vl::Ref<vl::UiButton> playButton, settingsButton, shopButton;

  bool Reusable() const override { return true; }
  void OnReuse() override;
  void OnAwake() override;
  void Play();
  void OpenSettings();
  void OpenShop();
  void ShowBonusLevelLabel();
};

}  // namespace game
