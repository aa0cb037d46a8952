/*
 * Keeps an upgrade's level in the preferences and passes it to the concrete kind. Awake subscribes
 * Upgrade to the bus event; Upgrade stores the next level before calling SetLevelInternal, so code
 * reached from there already reads the new one. Init applies the stored level without writing it.
 */
#include "game/upgrades/upgrade_behavior.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/toolkit/prefs.h"

namespace game {

const std::string& UpgradeBehavior::PrefsKey() const {
  if (prefsKey_.empty()) {
    prefsKey_ = InternalKey;
    prefsKey_ += '.';
    prefsKey_ += KeyPostfix();
  }
  return prefsKey_;
}

int UpgradeBehavior::Level() const {
  const int stored = Prefs().GetInt(PrefsKey(), 0);
  const int top = std::max(0, _maxLevel);
  const int level = std::clamp(stored, 0, top);
  // Logged once per behaviour, since Level is read repeatedly. The preference itself stays as it
  // is: 130 with a top of 100 reads as 100 until SetLevel overwrites it.
  if (level != stored && !reportedRange_) {
    reportedRange_ = true;
    vl::LogError(gameObject().name() + ": the stored level " + std::to_string(stored) + " under '" +
                 PrefsKey() + "' lies outside 0.." + std::to_string(top) + "; level " +
                 std::to_string(level) + " applies");
  }
  return level;
}

void UpgradeBehavior::SetLevel(int level) {
  Prefs().SetInt(PrefsKey(), std::clamp(level, 0, std::max(0, _maxLevel)));
}

void UpgradeBehavior::Upgrade() {
  // At the top the level stays put, yet it is applied again and the action is still sent.
  const int level = std::min(Level() + 1, std::max(0, _maxLevel));
  SetLevel(level);
  SetLevelInternal(level);
  if (IEventSender* action = AsEventSender(_upgradeAction.Get())) action->Send();
}

void UpgradeBehavior::Init() { SetLevelInternal(Level()); }

void UpgradeBehavior::Awake() {
  PrefsKey();  // made while the level loads, read by every upgrade in play
  // Without an event name, only a direct call to Upgrade raises the level.
  if (eventName.empty()) return;
  EventManager::Add(eventName, Callback<void()>::Bind<&UpgradeBehavior::Upgrade>(this)).AddTo(eventDisposal);
}

void UpgradeBehavior::OnDestroy() { eventDisposal.Dispose(); }

VL_REGISTER(UpgradeBehavior) {
  vl::ComponentClass<UpgradeBehavior>("UpgradeBehavior")
      .Base<AsyncMono>()
      .Field("_upgradeAction", &UpgradeBehavior::_upgradeAction)
      .Field("eventName", &UpgradeBehavior::eventName)
      .Field("_maxLevel", &UpgradeBehavior::_maxLevel);
}

}  // namespace game
