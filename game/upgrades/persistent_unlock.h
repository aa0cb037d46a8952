#pragma once
// The scene side of the unlocks.
//
//   MonoUnlock        a staged component with a lock flag (IsLockedAtStart) and two lists of event senders,
//                     _onLocked and _onUnlocked, fired by the flag at creation and on every change.
//   PersistentUnlock  a MonoUnlock that follows one unlockable item (_item, by name): its flag is stored
//                     under the item's name + ".lockStatus" ("True"/"False"), it unlocks when the item
//                     opens (the one-time marker "Upgrades:<name>:Unlock" is then written), and while it is
//                     locked the vehicle standing in its trigger volume shows the unlock panel
//                     ("ShowUnlockInfo", "HideUnlockInfo" on the bus).
//   UnlockView        the HUD's unlock panel: the observed item's name, "{counter}/{required}" and a bar.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"

namespace vl {
class GameObject;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

struct UnlockableItem;

struct UnlockableCallbacks {
  std::vector<vl::Ref<vl::Component>> _onLocked;    // event senders
  std::vector<vl::Ref<vl::Component>> _onUnlocked;  // event senders
};

class MonoUnlock : public AsyncMono {
 public:
  bool IsLockedAtStart = true;
  UnlockableCallbacks callbacks;
  bool IsLockedInternal = true;

  void Awake() override;  // the flag from IsLockedAtStart, then the callbacks of the state
  virtual void Unlock();
  virtual void Lock();
  virtual bool IsLocked() const { return IsLockedInternal; }
  void OnUnlock();  // fires _onUnlocked without changing the flag
  void OnLock();    // fires _onLocked without changing the flag
};

class PersistentUnlock final : public MonoUnlock {
 public:
  static constexpr const char* kKeySuffix = ".lockStatus";
  std::string _item;  // the unlockable item's name

  const std::string& PrefsKey() const;
  void Awake() override;
  void OnDestroy() override;
  void Unlock() override;
  void Lock() override;
  bool IsLocked() const override;

  void OnPlayerEntered();
  void OnPlayerExited();
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  void OnItemUnlocked(const UnlockableItem& item);
  // Both texts are made when the object is, so opening it in play builds none.
  mutable std::string key_;
  std::string usedEventKey_;  // the one-time marker "Upgrades:<item>:Unlock"
};

class UnlockView : public vl::Component {
 public:
  static inline const UnlockableItem* ObservableItem = nullptr;

  vl::Ref<vl::UiText> _nameText;
  vl::Ref<vl::UiText> _textProgress;
  vl::Ref<vl::UiImage> _progressVisualizer;
  vl::Ref<vl::Component> _availableAction;  // a BoolAction: true when the item is open
  vl::Ref<vl::GameObject> _root;

  void Awake() override;
  void OnDestroy() override;
  void Enable();
  void Disable();

 private:
  EventDisposal events_;
};

}  // namespace game
