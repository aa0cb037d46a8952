#pragma once
// ZoneSandGeneratorUnitsHandler: the generator's workers at work. While the generator has units waiting,
// each unlocked worker that stands idle for unitsWorkingTime seconds walks its grab path carrying and its
// go-back path empty. The walk is only a show: it takes nothing from the generator.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/toolkit/timer.h"

namespace game {

class UnitWorker;
class ZoneSandGeneratorHandler;

// One worker's loop.
class WorkerAI {
 public:
  WorkerAI(ZoneSandGeneratorHandler* generator, UnitWorker* worker, float workingTime);
  void Update(float deltaTime);
  bool IsCarrying() const { return isCarrying_; }
  bool IsWalking() const { return isWalking_; }
  UnitWorker* Worker() const { return worker_.Get(); }

 private:
  void OnGrabWalked();
  void OnBackWalked();
  vl::Ref<ZoneSandGeneratorHandler> generator_;
  vl::Ref<UnitWorker> worker_;
  Timer countdown_;
  bool isCarrying_ = false;
  bool isWalking_ = false;
};

class ZoneSandGeneratorUnitsHandler : public vl::Component {
 public:
  vl::Ref<ZoneSandGeneratorHandler> zoneSandCleanerHandler;  // the generator served (the name is historical)
  std::vector<vl::Ref<UnitWorker>> unitsWorkers;
  float unitsWorkingTime = 1.0f;  // seconds a worker waits between walks
  std::vector<WorkerAI> workerAIs;

  void UnlockNextUnit();  // the first locked worker in list order

  void Start() override;  // one loop per worker
  void Update() override;
};

}  // namespace game
