#pragma once
// FirstDailyRewardTrigger: a level's marker for the first daily reward. It goes once the first daily popup
// was shown (at its creation), or when the vehicle (tag "Player") drives into its trigger volume.
#include "engine/core/component.h"

namespace game {

class FirstDailyRewardTrigger : public vl::Component {
 public:
  void Awake() override;
  void OnTriggerEnter(vl::Collider& other) override;
};

}  // namespace game
