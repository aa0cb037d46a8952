/*
 * Keeps scene objects locked or open and fills the panel that tells the player what is still
 * needed. A change of lock state ends in OnLock or OnUnlock, which send to the lists in callbacks.
 * For a PersistentUnlock the state lives in Prefs, and UnlockHandler's Unlocked event drives the
 * change. The panel is reached indirectly: the trigger methods set the static
 * UnlockView::ObservableItem, then raise a bus event that UnlockView listens for, so the item must
 * be set before the event.
 */
#include "game/upgrades/persistent_unlock.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ground/event_senders.h"
#include "game/ground/trigger_actions.h"
#include "game/services/single_time_event.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/unlock_handler.h"

namespace game {
namespace {

// Entries for which AsEventSender gives null are skipped, so a list may hold components that are
// not senders.
void SendAll(const std::vector<vl::Ref<vl::Component>>& senders) {
  for (const vl::Ref<vl::Component>& sender : senders)
    if (IEventSender* s = AsEventSender(sender.Get())) s->Send();
}

constexpr EventKey kShowUnlockInfo{"ShowUnlockInfo"};
constexpr EventKey kHideUnlockInfo{"HideUnlockInfo"};

}  // namespace

// ================================================ MonoUnlock ===============================================

void MonoUnlock::Awake() {
  // IsLocked is virtual, so a derived class can answer from elsewhere: PersistentUnlock reads
  // Prefs, and its stored state, not this flag, then picks the list that fires.
  IsLockedInternal = IsLockedAtStart;
  if (IsLocked())
    OnLock();
  else
    OnUnlock();
}

void MonoUnlock::Unlock() {
  // Unlocking twice sends _onUnlocked once; the flag changes before the senders run, so a sender
  // that asks IsLocked gets the new state.
  if (!IsLockedInternal) return;
  IsLockedInternal = false;
  OnUnlock();
}

void MonoUnlock::Lock() {
  if (IsLockedInternal) return;
  IsLockedInternal = true;
  OnLock();
}

void MonoUnlock::OnUnlock() { SendAll(callbacks._onUnlocked); }
void MonoUnlock::OnLock() { SendAll(callbacks._onLocked); }

// ============================================= PersistentUnlock ============================================

const std::string& PersistentUnlock::PrefsKey() const {
  // Rebuilds the cached key only when _item no longer fits it. With _item "Saw" the key is
  // "Saw.lockStatus", 3 + 11 = 14 characters; a changed _item fails the length or the prefix test.
  if (key_.size() != _item.size() + std::char_traits<char>::length(kKeySuffix) || !key_.starts_with(_item))
    key_ = _item + kKeySuffix;
  return key_;
}

void PersistentUnlock::Awake() {
  usedEventKey_ = "Upgrades:" + _item + ":Unlock";
  UnlockHandler::Instance().Unlocked.Add(MakeCallback<&PersistentUnlock::OnItemUnlocked>(this));
  // Its item may have opened while another level was played: this object then opens as it is made.
  if (const UnlockableItem* item = UnlockHandler::Instance().Find(_item); item && !item->IsLocked() && IsLocked())
    Prefs().SetString(PrefsKey(), "False");
  // Runs last because the base reads IsLocked to choose its callbacks. If "True" was stored but
  // the item is open, "False" has just been written, so _onUnlocked fires here and _onLocked does
  // not.
  MonoUnlock::Awake();
}

void PersistentUnlock::OnDestroy() {
  // Must name the same method and object as the Add in Awake, or the handler would keep a callback
  // to a destroyed component.
  UnlockHandler::Instance().Unlocked.Remove(MakeCallback<&PersistentUnlock::OnItemUnlocked>(this));
}

bool PersistentUnlock::IsLocked() const {
  // With nothing stored yet, IsLockedAtStart decides. A stored text other than exactly "True"
  // counts as open.
  return Prefs().GetString(PrefsKey(), IsLockedAtStart ? "True" : "False") == "True";
}

void PersistentUnlock::Unlock() {
  // Stored before the senders run, so they already see the object open. Unlike the base method
  // there is no early return: a direct second call sends _onUnlocked again, and OnItemUnlocked
  // does its own IsLocked test to avoid that.
  Prefs().SetString(PrefsKey(), "False");
  OnUnlock();
  if (usedEventKey_.empty()) usedEventKey_ = "Upgrades:" + _item + ":Unlock";  // opened before it awoke
  SingleTimeGameAnalyticsEvent::Mark(usedEventKey_);
}

void PersistentUnlock::Lock() {
  Prefs().SetString(PrefsKey(), "True");
  OnLock();
}

void PersistentUnlock::OnItemUnlocked(const UnlockableItem& item) {
  // The handler announces items by event, so the name picks out this object's own.
  if (item.Name == _item && IsLocked()) Unlock();
}

void PersistentUnlock::OnPlayerEntered() {
  if (!IsLocked()) return;
  // The panel shows the item being worked on: items open in order, so that is the one to wait for.
  UnlockView::ObservableItem = UnlockHandler::Instance().GetNextLocked();
  EventManager::Invoke(kShowUnlockInfo);
}

// Sent without asking IsLocked: the object may have opened while the player stood inside, and the
// panel must still close.
void PersistentUnlock::OnPlayerExited() { EventManager::Invoke(kHideUnlockInfo); }

void PersistentUnlock::OnTriggerEnter(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) OnPlayerEntered();
}

void PersistentUnlock::OnTriggerExit(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) OnPlayerExited();
}

// ================================================ UnlockView ===============================================

void UnlockView::Awake() {
  if (vl::UiImage* bar = _progressVisualizer.Get()) bar->fillAmount = 0;
  EventManager::Add(kShowUnlockInfo, MakeCallback<&UnlockView::Enable>(this)).AddTo(events_);
  EventManager::Add(kHideUnlockInfo, MakeCallback<&UnlockView::Disable>(this)).AddTo(events_);
}

void UnlockView::OnDestroy() { events_.Dispose(); }

void UnlockView::Enable() {
  vl::GameObject* root = _root.Get();
  const UnlockableItem* item = ObservableItem;
  // An active _root means the panel is already shown, and nothing is refilled: the figures are
  // those of the moment it opened.
  if (!item || (root && root->activeSelf())) return;
  // An item with no Condition shows "0/0" and a full bar.
  const double counter = item->Condition ? item->Condition->Counter() : 0.0;
  const int required = item->Condition ? item->Condition->Required() : 0;
  if (vl::UiText* name = _nameText.Get()) name->text = item->Product.VisualInfo.Name;
  if (vl::UiText* progress = _textProgress.Get())
    progress->text = fmt::format("{}/{}", static_cast<int64_t>(counter), required);
  // The label drops the fraction while the bar keeps it: counter 2.5 of 4 gives "2/4" and a fill
  // of 0.625. A counter past the goal, such as 6 of 4, is held at 1, and a goal of 0 skips the
  // division.
  if (vl::UiImage* bar = _progressVisualizer.Get())
    bar->fillAmount = required > 0 ? std::clamp(static_cast<float>(counter / required), 0.0f, 1.0f) : 1.0f;
  if (auto* available = dynamic_cast<BoolAction*>(_availableAction.Get())) available->Fire(!item->IsLocked());
  if (root) root->SetActive(true);
}

void UnlockView::Disable() {
  if (vl::GameObject* root = _root.Get()) root->SetActive(false);
}

VL_REGISTER(PersistentUnlock) {
  vl::Record<UnlockableCallbacks>("UnlockableCallbacks")
      .Field("_onLocked", &UnlockableCallbacks::_onLocked)
      .Field("_onUnlocked", &UnlockableCallbacks::_onUnlocked);
  vl::ComponentClass<MonoUnlock>("MonoUnlock")
      .Base<AsyncMono>()
      .Field("IsLockedAtStart", &MonoUnlock::IsLockedAtStart)
      .Field("callbacks", &MonoUnlock::callbacks);
  vl::ComponentClass<PersistentUnlock>("PersistentUnlock").Base<MonoUnlock>().Field("_item", &PersistentUnlock::_item);
  vl::ComponentClass<UnlockView>("UnlockView")
      .Field("_nameText", &UnlockView::_nameText)
      .Field("_textProgress", &UnlockView::_textProgress)
      .Field("_progressVisualizer", &UnlockView::_progressVisualizer)
      .Field("_availableAction", &UnlockView::_availableAction)
      .Field("_root", &UnlockView::_root);
}

}  // namespace game
