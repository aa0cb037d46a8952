#pragma once
// BallModeField: makes a sand plane (_plane) a ball-mode field. While the vehicle's shovel is over the plane
// (the outline of its cells as generated, grown by `margin` metres so the turns at a lane's end stay inside,
// and as long as it has sand left), ball mode is on
// (Params isResConvertIntoBalls): what the shovel catches rolls into sand balls. Elsewhere it is off, and
// the balls pour into the load box. Only the field that turned ball mode on turns it off again.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PlaneTransformsGridGenerator;

class BallModeField : public vl::Component {
 public:
  vl::Ref<PlaneTransformsGridGenerator> _plane;  // the sand plane's grid; this object's when empty
  float margin = 3.0f;                           // metres around the plane that still count as on it

  bool vehicleOnField() const { return on_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Set(bool on);
  bool on_ = false;
  bool measured_ = false;
  glm::vec3 min_{0.0f};
  glm::vec3 max_{0.0f};
};

}  // namespace game
