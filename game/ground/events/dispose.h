#pragma once
// Registration handles and the bags that components keep them in.
//
//   auto handle = EventManager::Add(GameFlowEvents::kStartGame, MakeCallback(this,
//   &GameStateHandler::OnStart))
//                     .AddTo(bag_);
//   ...
//   bag_.Dispose();  // in OnDisable / OnDestroy: removes every registration the bag holds
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace game {

class EventDisposal;

// The removal action of one registration. Copies of a handle share that action: invoking any of them runs
// it once and forgets it, so invoking a handle twice, or once more after its bag was disposed, removes
// only once.
class DisposeContainer {
 public:
  DisposeContainer() = default;  // holds no action: Invoke does nothing

  // A handle that will run `action` once; used by the event handlers when they register a callback.
  template <typename Action>
  static DisposeContainer FromAction(Action action) {
    DisposeContainer handle;
    handle.removal_ = std::make_shared<Removal<Action>>(std::move(action));
    return handle;
  }

  void Invoke();                                     // runs the action if still held, then drops it
  bool IsHeld() const;                               // the action has not run yet
  DisposeContainer AddTo(EventDisposal& bag) const;  // appends this handle to `bag` and returns it

 private:
  class RemovalBase {
   public:
    virtual ~RemovalBase() = default;
    virtual void Run() = 0;
    virtual bool IsHeld() const = 0;
  };

  template <typename Action>
  class Removal final : public RemovalBase {
   public:
    explicit Removal(Action action) : action_(std::move(action)) {}
    void Run() override {
      if (!action_) return;
      // Drop the action before it runs, so that a re-entrant Invoke of the same handle does nothing.
      Action action = std::move(*action_);
      action_.reset();
      action();
    }
    bool IsHeld() const override { return action_.has_value(); }

   private:
    std::optional<Action> action_;
  };

  std::shared_ptr<RemovalBase> removal_;
};

// A component's bag of registration handles, disposed in order when the component is disabled or destroyed.
// A bag that is destroyed disposes what it still holds, so its registrations never outlive it.
class EventDisposal {
 public:
  EventDisposal() = default;
  ~EventDisposal() { Dispose(); }
  EventDisposal(const EventDisposal&) = delete;
  EventDisposal& operator=(const EventDisposal&) = delete;
  EventDisposal(EventDisposal&& other) noexcept : handles_(std::exchange(other.handles_, {})) {}
  EventDisposal& operator=(EventDisposal&& other) noexcept;  // disposes this bag's handles first

  void Add(DisposeContainer handle);  // appends
  // Until the bag is empty: takes the first handle out of the bag, then invokes it. The bag can be refilled.
  void Dispose();

  std::size_t Count() const { return handles_.size(); }
  bool IsEmpty() const { return handles_.empty(); }

 private:
  std::vector<DisposeContainer> handles_;
};

// Appends `handle` to `bag` and returns the same handle, so registering and bagging read as one step.
DisposeContainer AddTo(DisposeContainer handle, EventDisposal& bag);

}  // namespace game
