/*
 * Runs a banner from a countdown: Show fills in the texts and sets the time left, and Update
 * counts it down and hides the banner when it runs out. Instance points to the toast that awoke
 * last.
 */
#include "game/presentation/reminder_toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace game {

ReminderToast* ReminderToast::Instance = nullptr;

void ReminderToast::Awake() {
  Instance = this;
  if (root) root->SetActive(false);
}

void ReminderToast::OnDestroy() {
  // Clears the pointer only if it is still this one, so a toast that awoke later stays reachable.
  if (Instance == this) Instance = nullptr;
}

bool ReminderToast::Show(const std::string& titleText, const std::string& bodyText) {
  if (!root) return false;
  if (title) title->text = titleText;
  if (body) body->text = bodyText;
  root->SetActive(true);
  // A reminder arriving while one is up replaces its text and starts the full time again; nothing
  // is queued.
  left_ = showSeconds;
  return true;
}

bool ReminderToast::visible() const { return root && root->activeSelf(); }

void ReminderToast::Update() {
  if (left_ <= 0) return;
  left_ -= engine().time().unscaledDeltaTime;
  if (left_ <= 0 && root) root->SetActive(false);
}

VL_REGISTER(ReminderToast) {
  vl::ComponentClass<ReminderToast>("ReminderToast")
      .Field("root", &ReminderToast::root)
      .Field("title", &ReminderToast::title)
      .Field("body", &ReminderToast::body)
      .Field("showSeconds", &ReminderToast::showSeconds);
}

}  // namespace game
