#pragma once
// ISaveable: a component whose state goes into the scene snapshot under its class name, inside the map of
// the SaveableEntity on the same object.
#include "engine/nrbf/value.h"

namespace game {

class ISaveable {
 public:
  virtual ~ISaveable() = default;
  virtual const char* SaverName() const = 0;   // the class name: the key in the entity's map
  virtual vl::nrbf::Value CaptureState() = 0;  // a record, a list of records, or null for "nothing"
  virtual void RestoreState(const vl::nrbf::Value& state) = 0;
  // A restore was asked for and has not run yet (its delay is pending): a capture now would save the fresh
  // level instead of what was restored, so the snapshot keeps the saver's earlier entry.
  virtual bool IsRestorePending() const { return false; }
};

}  // namespace game
