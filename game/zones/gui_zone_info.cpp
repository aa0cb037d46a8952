/*
 * Drives the panel of the zone the vehicle stands on. ShowZoneInfoByLocker makes a zone current,
 * fills and opens either the locked or the sale block, and plays "In"; ClearZoneLocker drops the
 * zone, plays "Out" and starts a countdown that Update runs down before hiding the blocks.
 * curZoneLocker and hideIn_ link these steps: opening a zone cancels a pending hide, so leaving
 * one plot for the next does not blank the new block. The buy button acts on whichever zone is
 * current at the click.
 */
#include "game/zones/gui_zone_info.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/time/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ground/player_stats.h"
#include "game/ground/tutorial_state.h"
#include "game/toolkit/animator.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"

namespace game {
namespace {

// Accepts null for unassigned objects and calls SetActive only on a real change.
void Show(vl::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// Written into the label's own text, whose room was made at Start: opening the panel on a plot in play
// allocates nothing.
template <typename... Args>
void SetText(const vl::Ref<vl::UiText>& label, fmt::format_string<Args...> format, Args&&... args) {
  if (vl::UiText* t = label.Get()) {
    // clear() keeps the string's capacity, so the text reserved at Start is reused.
    t->text.clear();
    fmt::format_to(std::back_inserter(t->text), format, std::forward<Args>(args)...);
  }
}

void SetText(const vl::Ref<vl::UiText>& label, std::string_view text) { SetText(label, "{}", text); }

constexpr size_t kLabelRoom = 64;  // characters: the longest header or unlock text with room to spare

}  // namespace

GuiZoneInfo* GuiZoneInfo::Instance = nullptr;

// Rounds in tenths, so the bar moves in steps: 3 of 8 is 0.375, becomes 3.75 tenths, rounds to 4
// and gives 0.4. A need of zero or less counts as met and also keeps the division away from zero.
float UnlockProgressFill(int32_t current, int32_t needed) {
  if (needed <= 0) return 1.0f;
  return static_cast<float>(std::nearbyint(static_cast<double>(current) / needed * 10.0) / 10.0);
}

void GuiZoneInfo::Awake() { Instance = this; }

void GuiZoneInfo::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GuiZoneInfo::Start() {
  for (const vl::Ref<vl::UiText>* label : {&zoneHeaderLabel, &unlockTypeLabel, &requiredLevelLabel,
                                           &unlockProgressLabel, &saleZoneHeaderLabel, &priceLabel})
    if (vl::UiText* t = label->Get()) t->text.reserve(kLabelRoom);
  if (vl::UiButton* buy = zoneSaleButton.Get()) buy->onClick.AddListener([this] { OnBuyClicked(); });
  if (vl::UiButton* close = closeButton.Get()) close->onClick.AddListener([this] { HideAllBlocks(); });
  HideAllBlocks();
}

// The sale block stays visible while "Out" plays, after ClearZoneLocker has already reset the
// zone, so a click can arrive with no zone; it is logged and buys nothing.
void GuiZoneInfo::OnBuyClicked() {
  ZoneLocker* zone = curZoneLocker.Get();
  ZoneSaler* saler = zone ? zone->zoneSaler.Get() : nullptr;
  if (!saler) {
    vl::LogError("zoneSaleButton listener null ref exception");
    return;
  }
  saler->TrySale(false);
}

void GuiZoneInfo::ShowZoneInfoByLocker(ZoneLocker& zone) {
  // The panel waits for the tutorial; a player who has completed a level is past it.
  if (!TutorialState::Completed() && PlayerStats::GetWinsCount() < 1) return;
  // The close button hides the blocks but leaves the zone current, so repeated calls from the same
  // plot stop here and the panel stays closed until the zone is cleared and entered again.
  if (curZoneLocker.Get() == &zone) return;
  curZoneLocker = &zone;
  // Cancels the hide left pending by the previous zone, which would otherwise close the block
  // opened below.
  hideIn_ = -1.0f;
  if (zone.GetIsLocked()) {
    SetText(zoneHeaderLabel, zone.zoneHeader);
    SetText(unlockTypeLabel, zone.unlockType == UNLOCK_TYPE::STARS              ? "Earned Stars"
                             : zone.unlockType == UNLOCK_TYPE::COMPLETED_LEVELS ? "Completed Levels"
                                                                                : "Unlock Progress");
    SetText(unlockProgressLabel, "{}/{}", zone.currentValue, zone.unlockValue);
    // unlockValue counts finished levels, so the level to reach is one higher: 4 completed levels
    // read "Reach level 5".
    SetText(requiredLevelLabel, "Reach level {}", zone.unlockValue + 1);
    if (vl::UiImage* filler = unlockProgressImageFiller.Get())
      filler->fillAmount = UnlockProgressFill(zone.currentValue, zone.unlockValue);
    Show(lockedBlock.Get(), true);
    Show(saleBlock.Get(), false);
    if (vl::UiButton* close = closeButton.Get()) Show(&close->gameObject(), true);
    PlayIn();
  } else if (const ZoneSaler* saler = zone.zoneSaler.Get(); saler && !saler->GetIsSaled()) {
    SetText(saleZoneHeaderLabel, zone.zoneHeader);
    SetText(priceLabel, "{}", saler->GetSalePrice());
    if (vl::UiButton* buy = zoneSaleButton.Get()) buy->interactable = saler->CanAfford();
    Show(saleBlock.Get(), true);
    Show(lockedBlock.Get(), false);
    if (vl::UiButton* close = closeButton.Get()) Show(&close->gameObject(), true);
    PlayIn();
  }
}

// Starts "In" unless it is already the state, and only once the present state has run for over 90%
// of animationLength: 0.225 seconds at the default 0.25. A quick change of plots thus does not cut
// off an "Out" that has just begun; the blocks are active either way.
void GuiZoneInfo::PlayIn() {
  Animator* a = animator.Get();
  if (!a) return;
  if (!a->IsInState(kIn) && a->stateTime() > 0.9f * animationLength) a->Play(kIn);
}

// The check on the zone makes the order of calls harmless: if the next plot has become current
// before the old one reports leaving, the late call changes nothing.
void GuiZoneInfo::ClearZoneLocker(const ZoneLocker& zone) {
  if (curZoneLocker.Get() != &zone) return;
  curZoneLocker.Reset();
  Animator* a = animator.Get();
  // An "In" still in its first 90% is not interrupted; the countdown below starts all the same, so
  // the blocks hide even when "Out" was not played.
  if (a && !a->IsInState(kOut) && a->stateTime() > 0.9f * animationLength) {
    if (vl::UiButton* close = closeButton.Get()) Show(&close->gameObject(), false);
    a->Play(kOut);
  }
  // Without an animator there is nothing to wait for: 0 is still a pending value, and the next
  // Update hides the blocks.
  hideIn_ = a ? animationLength : 0.0f;
}

void GuiZoneInfo::HideAllBlocks() {
  Show(lockedBlock.Get(), false);
  Show(saleBlock.Get(), false);
  if (vl::UiButton* close = closeButton.Get()) Show(&close->gameObject(), false);
}

bool GuiZoneInfo::IsLockedBlockShown() const {
  const vl::GameObject* block = lockedBlock.Get();
  return block && block->activeSelf();
}

bool GuiZoneInfo::IsSaleBlockShown() const {
  const vl::GameObject* block = saleBlock.Get();
  return block && block->activeSelf();
}

void GuiZoneInfo::Update() {
  if (hideIn_ < 0.0f) return;
  hideIn_ -= static_cast<float>(engine().time().deltaTime);
  if (hideIn_ > 0.0f) return;
  hideIn_ = -1.0f;
  if (!curZoneLocker) HideAllBlocks();
}

VL_REGISTER(GuiZoneInfo) {
  vl::ComponentClass<GuiZoneInfo>("GuiZoneInfo")
      .Field("animator", &GuiZoneInfo::animator)
      .Field("lockedBlock", &GuiZoneInfo::lockedBlock)
      .Field("zoneHeaderLabel", &GuiZoneInfo::zoneHeaderLabel)
      .Field("unlockTypeLabel", &GuiZoneInfo::unlockTypeLabel)
      .Field("requiredLevelLabel", &GuiZoneInfo::requiredLevelLabel)
      .Field("unlockProgressImageFiller", &GuiZoneInfo::unlockProgressImageFiller)
      .Field("unlockProgressLabel", &GuiZoneInfo::unlockProgressLabel)
      .Field("saleZoneHeaderLabel", &GuiZoneInfo::saleZoneHeaderLabel)
      .Field("saleBlock", &GuiZoneInfo::saleBlock)
      .Field("priceLabel", &GuiZoneInfo::priceLabel)
      .Field("zoneSaleButton", &GuiZoneInfo::zoneSaleButton)
      .Field("closeButton", &GuiZoneInfo::closeButton)
      .Field("animationLength", &GuiZoneInfo::animationLength);
}

}  // namespace game
