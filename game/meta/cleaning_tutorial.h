#pragma once
// CleaningTutorial: the tutorial's cleaning task. Here only its collect-all step, which the shovel's
// collect-all also runs; the task's start, completion and markers come with the tutorial.
namespace game {

class CleaningTutorial {
 public:
  // Every sand piece still live in the level goes into the vehicle's shovel, and the shovel sends that many
  // on to the load box (as far as it has room). Returns how many went.
  static int CollectAllResources();
};

}  // namespace game
