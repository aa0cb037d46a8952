#pragma once
// UnlockHandler: opens the ordered unlockable items as wins and reached progress steps count up. The flow
// asks it to re-evaluate at game start and to proceed at a win. Until the shipped levels author unlockable
// items it holds none, and both calls find nothing to do.
namespace game {

class UnlockHandler {
 public:
  static UnlockHandler& Instance();
  void TryUpdateUnlocks();  // re-evaluate the conditions of the items still locked
  void ProceedUnlocks();    // open the items whose conditions hold
  int updates() const { return updates_; }
  int proceeds() const { return proceeds_; }

 private:
  int updates_ = 0;
  int proceeds_ = 0;
};

}  // namespace game
