/*
 * Draws the daily and weekly quest rows and turns clicks on them into claims. QuestsPopup hands
 * each section its timer key and quest pool; the section then redraws itself whenever QuestManager
 * reports a change, passing quests down to its rows and each row's numbers down to its bar. Rows,
 * bars and headers remember what they last showed and skip text that would come out the same. The
 * rows hold a quest's name, not a pointer, and look it up again in QuestManager's list when asked
 * to claim. QuestsButton works apart from this, polling the same list every frame for its mark.
 */
#include "game/presentation/popups/quests_popup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ground/sound_player.h"
#include "game/meta/quests_updater.h"
#include "game/presentation/game_screen.h"

namespace game {
namespace {

// A format of the "{0}/{1}" kind with its two numbers, into `out` (its capacity reused).
void FormatTwo(const std::string& format, long long a, long long b, std::string& out) {
  // Built in a local buffer first, so `out` is written once at the end. The loop stops 24
  // characters short of the buffer's end, which leaves room for a whole long long (at most 20
  // characters with its sign). A longer format is cut there.
  char text[128];
  size_t n = 0;
  for (size_t i = 0; i < format.size() && n < sizeof text - 24; ++i) {
    // A placeholder is exactly three characters, so "{0}/{1}" with 3 and 10 gives "3/10". Other
    // text, such as "{2}" or a lone brace, is copied as it stands.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
        (format[i + 1] == '0' || format[i + 1] == '1')) {
      const auto r = fmt::format_to_n(text + n, sizeof text - n, "{}", format[i + 1] == '0' ? a : b);
      n += std::min(r.size, sizeof text - n);
      i += 2;
    } else {
      text[n++] = format[i];
    }
  }
  out.assign(text, n);
}

// Finds a quest by name, or returns null and leaves `index` untouched. The pointer leads into the
// manager's own vector, so use it at once and don't keep it across a change of the list.
const QuestData* FindQuest(std::string_view name, size_t* index = nullptr) {
  std::vector<QuestData>& quests = QuestManager::QuestsData();
  for (size_t i = 0; i < quests.size(); ++i)
    if (quests[i].ScriptableName == name) {
      if (index) *index = i;
      return &quests[i];
    }
  return nullptr;
}

}  // namespace

// Returns early when both numbers are the ones already shown, so a changed format or completed
// text appears only with the next change of numbers. The shown values start at -1, which lets a
// first 0 of 10 through.
void QuestProgressBar::UpdateView(int currentValue, int targetValue) {
  if (currentValue == shownCurrent_ && targetValue == shownTarget_) return;
  shownCurrent_ = currentValue;
  shownTarget_ = targetValue;
  const bool done = currentValue >= targetValue;
  if (vl::GameObject* mark = _completed.Get(); mark && mark->activeSelf() != done) mark->SetActive(done);
  if (vl::UiText* text = _progressText.Get()) {
    if (done)
      text->text.assign(_completedText);
    else
      FormatTwo(_progressTextFormat, currentValue, targetValue, text->text);
  }
  // 3 of 12 fills 0.25. A target of 0 counts as done above and fills the bar whole, which also
  // avoids the division by zero.
  if (vl::UiImage* fill = _filling.Get())
    fill->fillAmount = targetValue != 0 ? static_cast<float>(currentValue) / static_cast<float>(targetValue) : 1.0f;
}

// OnEnable can run again each time the row is hidden and shown; the flag keeps a second listener
// off the button, which would make one click claim twice.
void QuestPresentor::OnEnable() {
  if (bound_) return;
  if (vl::UiButton* b = claimButton.Get()) b->onClick.AddListener([this] { EarnRewardButton(); });
  bound_ = true;
}

// A quest without its scriptable leaves the row as it was. The title is rewritten only when the
// row gets another quest, the price only when the count differs, while the bar and the claim
// button are checked on every call.
void QuestPresentor::UpdateView(const QuestData& data) {
  const Quest* quest = data.Scriptable();
  if (!quest) return;
  if (shown_ != data.ScriptableName) {
    shown_.assign(data.ScriptableName);
    if (vl::UiText* header = _headerText.Get()) header->text.assign(quest->HeaderName);
  }
  // The bar counts from where the quest started, up to its target, whatever the kind of quest.
  if (QuestProgressBar* bar = _progressBar.Get())
    bar->UpdateView(static_cast<int>(std::floor(std::max(data.Value(), 0.0f))),
                    static_cast<int>(std::floor(quest->CompletionType.TargetScore())));
  if (vl::UiText* price = pricePresentor.Get(); price && quest->Reward.Count != shownReward_) {
    shownReward_ = quest->Reward.Count;
    char text[32];
    const auto n = fmt::format_to_n(text, sizeof text, "+{}", quest->Reward.Count);
    price->text.assign(text, std::min(n.size, sizeof text));
  }
  // The claim button comes when there is something to claim; until then the row shows what it will pay.
  if (vl::UiButton* b = claimButton.Get()) {
    const bool ready = data.IsCompleted();
    b->interactable = ready;
    if (b->gameObject().activeSelf() != ready) b->gameObject().SetActive(ready);
  }
}

// A hidden row keeps the name of its last quest, so the active check comes first: without it a row
// no longer on show could still report a claim.
bool QuestPresentor::CanClaim() const {
  const QuestData* q = gameObject().activeSelf() ? FindQuest(shown_) : nullptr;
  return q && q->IsCompleted();
}

// Looks the quest up afresh, because the list may have changed since the row was drawn. ClaimQuest
// takes the position in that list, and the sound plays only when it reports success.
void QuestPresentor::EarnRewardButton() {
  size_t index = 0;
  const QuestData* q = FindQuest(shown_, &index);
  if (!q || q->Progress() < 1.0f) return;
  if (QuestManager::ClaimQuest(index)) SoundPlayer::PlaySoundFx("Upgrade_Successful");
}

void QuestsSectionHeader::Format(const std::string& format, long long a, long long b, std::string& out) {
  FormatTwo(format, a, b, out);
}

// Time left is cut to whole minutes and the label is rewritten only when that number changes: 5000
// seconds are 83 minutes, shown as 1 and 23. A timer already past its end counts as 0.
void QuestsSectionHeader::SectionUpdate(const RealTimeTimer& timer, bool) {
  vl::UiText* label = _time.Get();
  if (!label) return;
  const long long seconds = static_cast<long long>(std::max(timer.RemainingSeconds(), 0.0));
  const long long minutes = seconds / 60;
  if (minutes == shownMinutes_) return;
  shownMinutes_ = minutes;
  FormatTwo(_sectionHeaderTextFormat, minutes / 60, minutes % 60, label->text);
}

// Keeps a pointer to `info`, which must outlive the section. The first update runs before the
// subscription, so a change raised during it does not call back into this section.
void QuestsSection::Init(std::string_view timerKey, const QuestsTypeInfo& info) {
  timer_ = RealTimeTimer(std::string(timerKey), static_cast<uint32_t>(info.RefusedTimeSeconds));
  info_ = &info;
  UpdateData();
  if (!subscribed_) {
    QuestManager::AnyQuestDataChanged().Add(MakeCallback<&QuestsSection::UpdateData>(this));
    subscribed_ = true;
  }
}

// The callback holds a bare pointer to this section, so it has to be removed before the section
// goes away.
void QuestsSection::OnDisable() {
  if (subscribed_) QuestManager::AnyQuestDataChanged().Remove(MakeCallback<&QuestsSection::UpdateData>(this));
  subscribed_ = false;
}

// The reset comes first, so that the rows and the countdown are drawn from the state it leaves
// behind.
void QuestsSection::UpdateData() {
  RequestToResetQuests();
  UpdateQuests();
  if (QuestsSectionHeader* header = _header.Get()) header->SectionUpdate(timer_, false);
}

void QuestsSection::RequestToResetQuests() {
  // The qualified name picks the free function; the bare one would find this member instead.
  if (info_) ::game::RequestToResetQuests(timer_, *info_);
}

// Packs the quests of this section's pool into the rows from the top, in list order. With three
// rows and two matching quests the third row is hidden; matching quests beyond the last row are
// not shown.
void QuestsSection::UpdateQuests() {
  if (!info_) return;
  size_t row = 0;
  for (const QuestData& q : QuestManager::QuestsData()) {
    if (!PoolHas(*info_, q.ScriptableName) || row >= _questPresentors.size()) continue;
    if (QuestPresentor* p = _questPresentors[row].Get()) {
      if (!p->gameObject().activeSelf()) p->gameObject().SetActive(true);
      p->UpdateView(q);
    }
    ++row;
  }
  for (; row < _questPresentors.size(); ++row)
    if (QuestPresentor* p = _questPresentors[row].Get(); p && p->gameObject().activeSelf())
      p->gameObject().SetActive(false);
}

void QuestsPopup::OnAwake() {
  const QuestsConfig& config = ObjectConfig::GetConfig<QuestsConfig>();
  if (QuestsSection* s = _dailySecton.Get()) s->Init(QuestsUpdater::kDailyTimerKey, config.DailyQuests);
  if (QuestsSection* s = _weeklySecton.Get()) s->Init(QuestsUpdater::kWeeklyTimerKey, config.WeeklyQuests);
  if (vl::UiButton* b = closeButton.Get()) b->onClick.AddListener([this] { Close(); });
}

void QuestsButton::Awake() {
  if (vl::UiButton* b = button.Get()) b->onClick.AddListener([this] { Open(); });
}

// Does nothing while another popup is on top, so repeated clicks don't stack quest popups.
void QuestsButton::Open() {
  if (GameScreen* screen = GameScreen::Instance; screen && !screen->TopPopup()) {
    SoundPlayer::PlaySoundFx("Click");
    screen->OpenPopup("QuestsPopup", false, {});
  }
}

void QuestsButton::Update() {
  vl::GameObject* mark = readyMark.Get();
  if (!mark) return;
  bool ready = false;
  for (const QuestData& q : QuestManager::QuestsData())
    if (q.IsCompleted()) {
      ready = true;
      break;
    }
  // SetActive is called only when the state flips, as this runs every frame.
  if (mark->activeSelf() != ready) mark->SetActive(ready);
}

VL_REGISTER(QuestsPopup) {
  vl::ComponentClass<QuestProgressBar>("QuestProgressBar")
      .Field("_progressText", &QuestProgressBar::_progressText)
      .Field("_progressTextFormat", &QuestProgressBar::_progressTextFormat)
      .Field("_completedText", &QuestProgressBar::_completedText)
      .Field("_completed", &QuestProgressBar::_completed)
      .Field("_filling", &QuestProgressBar::_filling);
  vl::ComponentClass<QuestPresentor>("QuestPresentor")
      .Field("_headerText", &QuestPresentor::_headerText)
      .Field("_progressBar", &QuestPresentor::_progressBar)
      .Field("pricePresentor", &QuestPresentor::pricePresentor)
      .Field("claimButton", &QuestPresentor::claimButton);
  vl::ComponentClass<QuestsSectionHeader>("QuestsSectionHeader")
      .Field("_time", &QuestsSectionHeader::_time)
      .Field("_sectionHeaderTextFormat", &QuestsSectionHeader::_sectionHeaderTextFormat);
  vl::ComponentClass<QuestsSection>("QuestsSection")
      .Field("_header", &QuestsSection::_header)
      .Field("_questPresentors", &QuestsSection::_questPresentors);
  vl::ComponentClass<QuestsPopup>("QuestsPopup")
      .Base<Popup>()
      .Field("_dailySecton", &QuestsPopup::_dailySecton)
      .Field("_weeklySecton", &QuestsPopup::_weeklySecton)
      .Field("closeButton", &QuestsPopup::closeButton);
  vl::ComponentClass<QuestsButton>("QuestsButton")
      .Field("button", &QuestsButton::button)
      .Field("readyMark", &QuestsButton::readyMark);
}

}  // namespace game
