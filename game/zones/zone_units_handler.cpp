/*
 * Runs one WorkerAI loop per worker. Update counts down while the worker is idle and sand waits,
 * then starts the grab walk; the mover's callbacks lead through OnGrabWalked to OnBackWalked,
 * which frees the worker for the next countdown. The callbacks hold the address of their WorkerAI,
 * so the list must stay in place while a walk runs.
 */
#include "game/zones/zone_units_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/time/time.h"
#include "game/zones/move_by_path.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "game/zones/zone_units.h"

namespace game {

WorkerAI::WorkerAI(ZoneSandGeneratorHandler* generator, UnitWorker* worker, float workingTime)
    : generator_(generator), worker_(worker), countdown_(workingTime) {}

void WorkerAI::Update(float deltaTime) {
  UnitWorker* worker = worker_.Get();
  if (!worker) return;
  // Passed on before any return, as this is how the change made in OnGrabWalked reaches the
  // figure.
  worker->SetIsCarrying(isCarrying_);
  const ZoneSandGeneratorHandler* generator = generator_.Get();
  const bool canWork =
      !isWalking_ && generator && generator->GetGeneratedSandCount() > 0 && worker->GetIsUnlocked();
  if (!canWork) {
    // The wait must be unbroken: if the sand runs out after 0.9 of 1 s, the next wait is a full
    // second again.
    countdown_.Reload();
    return;
  }
  countdown_.Update(deltaTime);
  if (!countdown_.IsFinish()) return;
  countdown_.Reload();
  MoveByPath* mover = worker->moveByPath.Get();
  if (!mover) return;
  mover->StopMove();
  mover->SetPath(worker->grabToPathTrans.Get());
  // Both flags are set before StartMove, so they are right even if the callback comes at once.
  isCarrying_ = true;
  isWalking_ = true;
  worker->SetIsCarrying(true);
  mover->StartMove([this] { OnGrabWalked(); });
}

void WorkerAI::OnGrabWalked() {
  UnitWorker* worker = worker_.Get();
  MoveByPath* mover = worker ? worker->moveByPath.Get() : nullptr;
  isCarrying_ = false;
  if (!mover) {
    // Without this a worker that lost its mover would count as walking for good and never start
    // again.
    isWalking_ = false;
    return;
  }
  mover->SetPath(worker->goBackPathTrans.Get());
  mover->StartMove([this] { OnBackWalked(); });
}

void WorkerAI::OnBackWalked() {
  isCarrying_ = false;
  isWalking_ = false;
}

void ZoneSandGeneratorUnitsHandler::Start() {
  workerAIs.clear();
  // The loops hold callbacks to themselves: the list is sized once and never grows after.
  workerAIs.reserve(unitsWorkers.size());
  for (const vl::Ref<UnitWorker>& worker : unitsWorkers)
    workerAIs.emplace_back(zoneSandCleanerHandler.Get(), worker.Get(), unitsWorkingTime);
}

void ZoneSandGeneratorUnitsHandler::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  for (WorkerAI& ai : workerAIs) ai.Update(dt);
}

void ZoneSandGeneratorUnitsHandler::UnlockNextUnit() {
  // Unlocks one worker per call, passing over unset and unlocked entries; when none is locked,
  // nothing happens.
  for (const vl::Ref<UnitWorker>& worker : unitsWorkers)
    if (UnitWorker* w = worker.Get(); w && !w->GetIsUnlocked()) {
      w->Unlock();
      return;
    }
}

VL_REGISTER(ZoneSandGeneratorUnitsHandler) {
  vl::ComponentClass<ZoneSandGeneratorUnitsHandler>("ZoneSandGeneratorUnitsHandler")
      .Field("zoneSandCleanerHandler", &ZoneSandGeneratorUnitsHandler::zoneSandCleanerHandler)
      .Field("unitsWorkers", &ZoneSandGeneratorUnitsHandler::unitsWorkers)
      .Field("unitsWorkingTime", &ZoneSandGeneratorUnitsHandler::unitsWorkingTime);
}

}  // namespace game
