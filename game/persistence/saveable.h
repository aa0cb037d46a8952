#pragma once
// ISaveable: a component whose state goes into the scene snapshot under its class name, inside the map of
// the SaveableEntity on the same object.
#include <cstddef>

#include "engine/nrbf/value.h"

namespace game {

class ISaveable {
 public:
  virtual ~ISaveable() = default;
  virtual const char* SaverName() const = 0;  // the class name: the key in the entity's map
  // Refills state with a record, a list of records, or null for "nothing". state holds what this saver
  // captured last time (or what was read from a file, or null): a saver reuses its storage, so that a
  // capture in play allocates nothing.
  virtual void CaptureInto(vl::nrbf::Value& state) = 0;
  // While the level loads: builds the storage captures will need (lists as long as the level can make
  // them). kept is this saver's entry read from a file, when there is one: its room may grow, its value
  // stays. Returns the most bytes the lists it captures can take in a snapshot; 0 when its entry does not
  // grow.
  virtual std::size_t PrepareCapture(vl::nrbf::Value* kept) {
    (void)kept;
    return 0;
  }
  virtual void RestoreState(const vl::nrbf::Value& state) = 0;
  // A restore was asked for and has not run yet (its delay is pending): a capture now would save the fresh
  // level instead of what was restored, so the snapshot keeps the saver's earlier entry.
  virtual bool IsRestorePending() const { return false; }

  // A fresh capture, as its own value.
  vl::nrbf::Value CaptureState() {
    vl::nrbf::Value state;
    CaptureInto(state);
    return state;
  }
};

}  // namespace game
