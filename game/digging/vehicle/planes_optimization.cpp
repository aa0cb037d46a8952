/*
 * Lowers the density of the sand grids when the stored frame rate is low, then prepares painting
 * once the grids exist. AwakeAsync sets the multipliers; Update waits for every plane to be
 * generated, requests one decal and disables the component. Both take the planes from the same
 * lookup.
 */
#include "game/digging/vehicle/planes_optimization.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/toolkit/prefs.h"

namespace game {

// A stored 21 against a critical 28 gives 0.75, and exactly 28 gives 1. A critical rate of 0 or
// less turns thinning off and avoids the division.
float PlanesOptimization::DensityMultiplierFor(float storedFrameRate, float criticalFrameRate) {
  if (criticalFrameRate <= 0.0f || storedFrameRate > criticalFrameRate) return 1.0f;
  return storedFrameRate / criticalFrameRate;
}

PlaneGridGeneratorsHolder* PlanesOptimization::Planes() const {
  if (PlaneGridGeneratorsHolder* own = _planes.Get()) return own;
  return PlayerAdditionalCollisionHandler::CollisionPlanes();
}

void PlanesOptimization::AwakeAsync() {
  const float stored = static_cast<float>(Prefs().GetInt(kFrameRateKey, 60));
  if (stored <= _criticalFrameRate)
    if (PlaneGridGeneratorsHolder* planes = Planes()) {
      const float multiplier = DensityMultiplierFor(stored, _criticalFrameRate);
      for (const vl::Ref<PlaneTransformsGridGenerator>& grid : planes->planeGridGenerators)
        if (PlaneTransformsGridGenerator* g = grid.Get()) g->SetDensityMultiplier(multiplier);
    }
  AsyncMono::AwakeAsync();
}

void PlanesOptimization::Update() {
  if (!GetIsReadyToUpdate()) return;
  PlaneGridGeneratorsHolder* planes = Planes();
  // An empty holder counts as not ready, so the component stays enabled and asks again next frame.
  if (!planes || planes->planeGridGenerators.empty() || !planes->AllGenerated()) return;
  if (!_paint3d._firstDecalInit) {
    // Set before the manager and plane are checked, so a missing one means no decal and no second
    // try.
    _paint3d._firstDecalInit = true;
    PaintManager* paint = PaintManager::Instance;
    PlaneTransformsGridGenerator* first = planes->planeGridGenerators.front().Get();
    // The zero scale makes the stamp sizeless: the call runs the painting path without a visible
    // mark.
    if (paint && first)
      paint->DrawDecalInPosition(paint->decalTransparent, first->transform().position(),
                                 glm::vec4(0, 0, 0, 1), PaintManager::PaintableMask(), glm::vec3(0.0f),
                                 glm::vec3(0, 0, 1));
  }
  SetEnabled(false);
}

VL_REGISTER(PlanesOptimization) {
  vl::Record<Paint3dSettings>("Paint3dSettings").Field("_firstDecalInit", &Paint3dSettings::_firstDecalInit);
  vl::ComponentClass<PlanesOptimization>("PlanesOptimization")
      .Base<AsyncMono>()
      .Field("_planes", &PlanesOptimization::_planes)
      .Field("_criticalFrameRate", &PlanesOptimization::_criticalFrameRate)
      .Field("_paint3d", &PlanesOptimization::_paint3d);
}

}  // namespace game
