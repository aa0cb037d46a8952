/*
 * Watches how much of a sand grid has been dug and finishes the task once the share reaches the
 * target. Awake either sends the start events or, with the tutorial already completed, takes the
 * checkpoint and destroys the grid's object. Update compares the cell counts and hands over to
 * OnComplete, whose steps run once, guarded by completed_.
 */
#include "game/meta/cleaning_tutorial.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/event_senders.h"
#include "game/meta/tutorial.h"

namespace game {
namespace {
void SendAll(const std::vector<vl::Ref<vl::Component>>& senders) {
  for (const vl::Ref<vl::Component>& sender : senders)
    if (IEventSender* s = AsEventSender(sender.Get())) s->Send();
}
}  // namespace

void CleaningTutorial::Awake() {
  if (!Tutorial::Completed()) {
    OnStart();
    return;
  }
  completed_ = true;
  // Get rather than TryGet: onReached is sent here even if the checkpoint is already marked as
  // reached.
  if (TutorialCheckpoint* checkpoint = _checkpoint.Get()) checkpoint->Get();
  if (PlaneTransformsGridGenerator* grid = _generator.Get()) scene().Destroy(grid->gameObject());
  SetEnabled(false);
}

void CleaningTutorial::OnStart() { SendAll(onStarted); }

void CleaningTutorial::Update() {
  const PlaneTransformsGridGenerator* grid = _generator.Get();
  // An initial count of 0 would be the divisor below, so nothing is measured until the grid has
  // cells.
  if (completed_ || !grid || grid->initCellsCount == 0) return;
  const float cleaned =
      static_cast<float>(grid->GetCollidedCellsCount()) / static_cast<float>(grid->initCellsCount);
  // With a target of 0.85 and 200 initial cells, 169 dug cells give 0.845 and the task goes on;
  // the 170th completes it.
  if (cleaned >= _targetValue) OnComplete();
}

void CleaningTutorial::OnComplete() {
  if (completed_) return;
  // Set before the steps below, so an event that leads back here returns at once.
  completed_ = true;
  CollectAllResources();
  // The loop relies on RemoveCell taking the cell out of innerCells; otherwise it would not end.
  if (PlaneTransformsGridGenerator* grid = _generator.Get()) {
    // The rest of the task's sand goes with it: nothing is left to dig there.
    while (!grid->innerCells.empty()) grid->RemoveCell(grid->innerCells.back());
    if (PaintableResourcePlane* plane = grid->paintableResourcePlane.Get()) plane->Disable();
  }
  vl::Log("Cleaning task completed");
  SendAll(onCompleted);
  if (TutorialCheckpoint* checkpoint = _checkpoint.Get()) checkpoint->TryGet();
  SetEnabled(false);
}

int CleaningTutorial::CollectAllResources() { return PlayerShovel::CollectAllLiveResources(); }

VL_REGISTER(CleaningTutorial) {
  vl::ComponentClass<CleaningTutorial>("CleaningTutorial")
      .Field("_generator", &CleaningTutorial::_generator)
      .Field("_checkpoint", &CleaningTutorial::_checkpoint)
      .Field("_targetValue", &CleaningTutorial::_targetValue)
      .Field("onStarted", &CleaningTutorial::onStarted)
      .Field("onCompleted", &CleaningTutorial::onCompleted);
}

}  // namespace game
