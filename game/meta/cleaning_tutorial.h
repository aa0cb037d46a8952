#pragma once
// CleaningTutorial: the tutorial's cleaning task. A sand plane's grid is to be dug to _targetValue of its
// cells; then every sand piece still live goes to the load box, the rest of the plane's cells go, the plane
// is hidden, onCompleted is sent and the task's checkpoint is reached. Once the tutorial is completed the
// task is done at creation (checkpoint taken, grid object destroyed).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PlaneTransformsGridGenerator;
class TutorialCheckpoint;

class CleaningTutorial : public vl::Component {
 public:
  vl::Ref<PlaneTransformsGridGenerator> _generator;  // the sand to clean
  vl::Ref<TutorialCheckpoint> _checkpoint;
  float _targetValue = 0.85f;                       // share of the grid's cells dug that completes the task
  std::vector<vl::Ref<vl::Component>> onStarted;    // event senders
  std::vector<vl::Ref<vl::Component>> onCompleted;  // event senders

  void Awake() override;
  void Update() override;
  void OnStart();
  void OnComplete();
  bool completed() const { return completed_; }

  // Every sand piece still live in the level goes into the vehicle's shovel, and the shovel sends that many
  // on to the load box (as far as it has room). Returns how many went.
  static int CollectAllResources();

 private:
  bool completed_ = false;
};

}  // namespace game
