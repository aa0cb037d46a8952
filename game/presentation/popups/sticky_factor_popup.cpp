/*
 * Shows the row of daily rewards, lets the player collect the one that is ready, and counts down
 * to the next. StickyFactor holds the real state; this popup reads it again after each opening or
 * claim and pushes it into one DailyRewardView per day, then into the button and the timer text. A
 * claim goes from the button through EarnReward to StickyFactor and back into the views. The popup
 * also gives the player's vehicle its movement back on a button press or on closing.
 */
#include "game/presentation/popups/sticky_factor_popup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/product.h"
#include "game/ground/sound_player.h"
#include "game/meta/sticky_factor.h"

namespace game {
namespace {

void Show(const vl::Ref<vl::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Replaces the first "{0}" only; a format without it is returned unchanged.
std::string DayText(const std::string& format, int day) {
  std::string text = format;
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(day));
  return text;
}

// "Next reward in 5 h 12 min", written into `out`'s own storage (the popup's text keeps its capacity).
void WaitText(double seconds, std::string& out) {
  // Rounding up keeps the text from reaching zero early: 18661 seconds are 311.02 minutes, so 312,
  // shown as 5 h 12 min, and a last single second still reads 0 h 1 min.
  const long total = std::lround(std::ceil(seconds / 60.0));  // whole minutes, rounded up
  char text[48];
  const int n = std::snprintf(text, sizeof text, "Next reward in %ld h %ld min", total / 60, total % 60);
  // snprintf returns the length it wanted, or a negative number on failure; the clamp turns that
  // into the count of characters really in the buffer.
  out.assign(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

}  // namespace

// Puts the day in one of three states, ready, earned or locked, and sets all four blocks each time
// so nothing is left from the state before. Ready wins when both flags are set. dayIndex counts
// from 0 and the text from 1; a null reward clears the header.
void DailyRewardView::UpdateView(const Product* reward, int dayIndex, bool isEarned, bool isCanBeEarned) {
  if (_dayText) _dayText->text = DayText(_dayTextFormat, dayIndex + 1);
  if (_header) {  // assigned in place: the text keeps its storage from one opening to the next
    if (reward)
      _header->text.assign(reward->VisualInfo.Name);
    else
      _header->text.clear();
  }
  if (isCanBeEarned) {
    Show(readyToEarnBlock, true);
    Show(lockedBlock, false);
    Show(checkObj, false);
    Show(earnedBlock, false);
  } else if (isEarned) {
    Show(readyToEarnBlock, false);
    Show(lockedBlock, false);
    Show(checkObj, true);
    Show(earnedBlock, true);
  } else {
    Show(readyToEarnBlock, false);
    Show(lockedBlock, true);
    Show(checkObj, false);
    Show(earnedBlock, false);
  }
  // The view keeps the pointer without owning the product.
  reward_ = reward;
  isEarned_ = isEarned;
}

void StickyFactorPopup::OnAwake() {
  if (_collectButton) _collectButton->onClick.AddListener([this] { CollectButton(); });
}

void StickyFactorPopup::OnStart() {
  // Asked for before the views are drawn, because CanEarn and the wait are read from StickyFactor
  // right after.
  StickyFactor::RequestToResetBlocker();
  UpdateViews();
}

// Repeats the refresh of OnStart, so a popup that is hidden and shown again doesn't keep
// yesterday's state.
void StickyFactorPopup::OnEnable() {
  StickyFactor::RequestToResetBlocker();
  UpdateViews();
}

void StickyFactorPopup::UpdateViews() {
  const bool canEarn = StickyFactor::CanEarn();
  const int earned = StickyFactor::LastEarnCount();
  const int days = StickyFactor::DayCount();
  // Too few views is only logged: the days that have a view are still drawn, the rest can't be
  // seen.
  if (static_cast<int>(_dailyRewardViews.size()) < days)
    vl::LogError("StickyFactorPopup: " + std::to_string(_dailyRewardViews.size()) + " day views for " +
                 std::to_string(days) + " day rewards");
  for (size_t d = 0; d < _dailyRewardViews.size(); ++d) {
    DailyRewardView* view = _dailyRewardViews[d].Get();
    if (!view) continue;
    const int day = static_cast<int>(d);
    view->gameObject().SetActive(day < days);  // a row shorter than the views hides the rest
    // Days before the earned count are done, and the day equal to it is next. With 2 earned, days
    // 0 and 1 show as earned, day 2 is ready if CanEarn allows it and locked if not, and day 3
    // onward is locked.
    if (day < days) view->UpdateView(StickyFactor::DayReward(day), day, day < earned, day == earned && canEarn);
  }
  UpdateButton();
}

void StickyFactorPopup::UpdateButton() {
  // The day count is checked too, so an empty reward list never offers a claim even if CanEarn
  // says yes.
  const bool claimable = StickyFactor::CanEarn() && StickyFactor::DayCount() > 0;
  if (_collectButton) {
    _collectButton->label = claimable ? _canCollectText : _collectedText;
    _collectButton->normalColor = claimable ? _canCollectColor : _collectedColor;
    _collectButton->labelColor = claimable ? _canCollectLabelColor : _collectedLabelColor;
  }
  if (_timerText) {
    const double wait = StickyFactor::SecondsToUnlock();
    std::string& text = _timerText->text;
    // The order matters: a ready reward comes before any wait, and an empty list is told apart
    // before the countdown, which would otherwise promise a reward that isn't there.
    if (claimable)
      text.assign("Today's reward is ready!");
    else if (StickyFactor::DayCount() == 0)
      text.assign("No daily rewards today");
    else if (wait > 0)
      WaitText(wait, text);
    else
      text.assign("Come back tomorrow!");
  }
}

bool StickyFactorPopup::EarnReward() {
  const bool granted = StickyFactor::EarnReward();
  if (granted) SoundPlayer::PlaySoundFx("Upgrade_Successful");
  // Redrawn also after a refusal, so the button and the days match what StickyFactor now says.
  UpdateViews();
  return granted;
}

// With a reward ready, the press collects it and leaves the popup open to show the result; with
// nothing to claim, the same button closes it. Both ways end by enabling the vehicle.
void StickyFactorPopup::CollectButton() {
  if (isClosed()) return;
  if (StickyFactor::CanEarn() && StickyFactor::DayCount() > 0)
    EarnReward();
  else
    Close();
  EnableVehicle();
}

// Gives movement back before the base class closes the popup, so leaving without collecting
// doesn't strand the vehicle.
void StickyFactorPopup::Close() {
  EnableVehicle();
  Popup::Close();
}

// Does nothing when there is no player logic, player or controller, so the popup also works in a
// scene without a vehicle.
void StickyFactorPopup::EnableVehicle() {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  if (PlayerController* controller = player ? player->Controller.Get() : nullptr) controller->EnableMovement();
}

VL_REGISTER(StickyFactorPopup) {
  vl::ComponentClass<DailyRewardView>("DailyRewardView")
      .Field("_dayText", &DailyRewardView::_dayText)
      .Field("_dayTextFormat", &DailyRewardView::_dayTextFormat)
      .Field("_header", &DailyRewardView::_header)
      .Field("earnedBlock", &DailyRewardView::earnedBlock)
      .Field("lockedBlock", &DailyRewardView::lockedBlock)
      .Field("readyToEarnBlock", &DailyRewardView::readyToEarnBlock)
      .Field("checkObj", &DailyRewardView::checkObj);
  vl::ComponentClass<StickyFactorPopup>("StickyFactorPopup")
      .Base<Popup>()
      .Field("_dailyRewardViews", &StickyFactorPopup::_dailyRewardViews)
      .Field("_collectButton", &StickyFactorPopup::_collectButton)
      .Field("_timerText", &StickyFactorPopup::_timerText)
      .Field("_canCollectColor", &StickyFactorPopup::_canCollectColor)
      .Field("_collectedColor", &StickyFactorPopup::_collectedColor)
      .Field("_canCollectText", &StickyFactorPopup::_canCollectText)
      .Field("_collectedText", &StickyFactorPopup::_collectedText);
}

}  // namespace game
