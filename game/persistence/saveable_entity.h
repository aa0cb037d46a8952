#pragma once
// SaveableEntity: marks an object whose savers (ISaveable components on the same object) take part in the
// scene snapshot, under the entity's fixed identifier from the level data.
#include <string>

#include "engine/core/component.h"
#include "engine/nrbf/value.h"

namespace game {

class SaveableEntity : public vl::Component {
 public:
  std::string _id;  // unique in the level, fixed in the level data

  // Refills state with every saver's state by class name, in the savers' order, keeping the storage of the
  // entries it already has (a map of the same savers in the same order allocates nothing). With keepPending
  // (state is the entity's map read from the file or saved last), a saver whose restore is still pending
  // keeps its entry there when it has one.
  void CaptureState(vl::nrbf::Dictionary& state, bool keepPending) const;
  // A fresh map of every saver's state.
  vl::nrbf::Dictionary CaptureState() const;
  // While the level loads: every saver builds the storage its captures will need; kept is the entity's map
  // in the snapshot, when there is one (its values stay). Returns the most bytes the savers' lists can take.
  std::size_t PrepareCapture(vl::nrbf::Dictionary* kept) const;
  // Hands every saver named in the map its state; savers without an entry are left alone. Returns false
  // (and restores nothing) when state is not a map.
  bool RestoreState(const vl::nrbf::Value& state) const;
};

}  // namespace game
