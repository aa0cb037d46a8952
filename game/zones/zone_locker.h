#pragma once
// ZoneLocker: a zone plot of the level, locked until enough levels are completed and it is bought. The
// level registry collects the level's lockers and, for each, checks the lock (with the camera show allowed)
// and sets up the plot's look.
//
// This is the part the registry needs; the lock rules, the purchase and the plot looks come with the zones.
// Until then a plot is as authored: CheckIsLocked keeps isLocked and only notes that it was asked.
#include "engine/core/component.h"

namespace game {

class ZoneLocker : public vl::Component {
 public:
  bool isLocked = true;  // authored starting state

  void CheckIsLocked(bool withCameraReplace);
  void SetupBuildingsVisual();
  bool GetIsLocked() const { return isLocked; }

  int checkCount() const { return checkCount_; }
  bool lastCameraShowAllowed() const { return lastCameraShowAllowed_; }
  int visualSetups() const { return visualSetups_; }

 private:
  int checkCount_ = 0;
  bool lastCameraShowAllowed_ = false;
  int visualSetups_ = 0;
};

}  // namespace game
