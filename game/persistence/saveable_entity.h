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

  // Every saver's state by class name. A saver whose restore is still pending keeps its entry of previous
  // (the entity's map read from the file) when there is one.
  vl::nrbf::Dictionary CaptureState(const vl::nrbf::Dictionary* previous) const;
  // Hands every saver named in the map its state; savers without an entry are left alone. Returns false
  // (and restores nothing) when state is not a map.
  bool RestoreState(const vl::nrbf::Value& state) const;
};

}  // namespace game
