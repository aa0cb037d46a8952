#pragma once
// WelcomeBack: after an absence of more than ten minutes, the first level built in the process shows what
// the idle buildings made while the game was closed, from their own counts (what they credited as they
// loaded), in "WelcomeBackPopup". The popup only tells: everything was already credited by the buildings,
// so closing it in any way loses nothing.
//
// The absence is measured from "WelcomeBack.LastSeen" (UTC ticks as text), written when the game loses
// focus, is paused or closes, and at each level build: moments outside play, so play frames never write.
#include <cstdint>

#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"

namespace game {

class WelcomeBack : public AsyncMono {
 public:
  static constexpr const char* kLastSeenKey = "WelcomeBack.LastSeen";
  static constexpr const char* kPopupName = "WelcomeBackPopup";

  double minimumAbsenceSeconds = 600;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

  bool shown() const { return shown_; }
  // What the last welcome back of this run showed (for the run's report); awaySeconds < 0 when none.
  struct Shown {
    double awaySeconds = -1;
    int64_t generated = 0, cleaned = 0;
  };
  static const Shown& LastShown();
  static void ResetLastShown();

 private:
  void OnLevelShown();  // "Hide_Loader": the level's buildings have credited their time away
  void StoreLastSeen();
  EventDisposal dispose_;
  bool checked_ = false;
  bool shown_ = false;
  int64_t lastSeen_ = -1;  // read at creation, before anything of this run writes it
};

}  // namespace game
