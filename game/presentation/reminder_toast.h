#pragma once
// ReminderToast: a reminder shown inside the game when the desktop has no notification service to show it:
// a banner at the top of the screen for a few seconds (unscaled time, so also under a popup).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

namespace game {

class ReminderToast : public vl::Component {
 public:
  static ReminderToast* Instance;

  vl::Ref<vl::GameObject> root;  // the banner, hidden until a reminder comes
  vl::Ref<vl::UiText> title, body;
  float showSeconds = 5.0f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool Show(const std::string& titleText, const std::string& bodyText);  // false without a banner
  bool visible() const;

 private:
  double left_ = 0;
};

}  // namespace game
