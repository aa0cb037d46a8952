#pragma once
// PlaneGridGeneratorsHolder: the sand-plane grids of a level (the level registry exposes it as Planes). Only
// grids that belong to a sand plane (paintableResourcePlane set) are kept; an authored empty list is filled
// at creation with every such grid among the holder's children, inactive ones included, in the order found.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PlaneTransformsGridGenerator;

class PlaneGridGeneratorsHolder : public vl::Component {
 public:
  std::vector<vl::Ref<PlaneTransformsGridGenerator>> planeGridGenerators;

  vl::Transform& Root() const { return transform(); }
  // True once every listed grid that still exists has generated its cells.
  bool AllGenerated() const;

  void Awake() override;
};

}  // namespace game
