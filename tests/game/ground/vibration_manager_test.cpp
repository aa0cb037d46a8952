/*
 * Sends requests to the static VibrationManager and checks which of them reach a recording device,
 * on a clock set by hand. The manager's state is static, so the fixture resets it around each
 * test, and Init comes before the first request. The stored setting survives a reset, which is how
 * a second run is imitated.
 */
#include "game/ground/vibration_manager.h"

#include <gtest/gtest.h>

#include "engine/input/recording_haptics.h"
#include "support/prefs_fixture.h"

namespace game {
namespace {

class VibrationTest : public vl::testing::PrefsFixture {
 protected:
  VibrationTest() {
    VibrationManager::ResetForTests();
    engine.Provide<vl::Haptics>(&haptics);
  }
  ~VibrationTest() override { VibrationManager::ResetForTests(); }
  void At(double seconds) { engine.time().unscaledTime = seconds; }
  vl::RecordingHaptics haptics;
};

struct IntervalCase {
  const char* what;
  double second;  // seconds after the first request
  float interval;
  int pulses;
};

TEST_F(VibrationTest, PulsesAreRateLimitedToTheMinimumInterval) {
  const IntervalCase cases[] = {
      {"0.1 s apart at the default 0.16 s", 0.1, 0.16f, 1},
      {"0.2 s apart at the default", 0.2, 0.16f, 2},
      {"0.1 s apart at a changed 0.05 s", 0.1, 0.05f, 2},
      {"at the same instant", 0.0, 0.16f, 1},
  };
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.what);
    VibrationManager::ResetForTests();
    VibrationManager::Init();
    VibrationManager::ChangeTime(c.interval);
    // The recorder is shared by the cases, so pulses of the previous one are dropped.
    haptics.Clear();
    // Going back to 10 s works because the reset forgot the last pulse; a remembered 10.2 s would
    // block this one.
    At(10.0);
    VibrationManager::Vibrate(vl::HapticKind::Light);
    At(10.0 + c.second);
    VibrationManager::Vibrate("Heavy");
    ASSERT_EQ(static_cast<int>(haptics.Pulses().size()), c.pulses);
    // The requests differ in kind, so this shows that the later one was dropped.
    EXPECT_EQ(haptics.Pulses()[0].kind, vl::HapticKind::Light) << "the type asked for";
    EXPECT_EQ(VibrationManager::hapticsRequested(), c.pulses);
  }
}

TEST_F(VibrationTest, TheSettingIsStoredHeardAndHoldsFromTheNextPulse) {
  int heard = 0;
  bool last = true;
  // Added before Init, which raises the event too: one call from Init and one from SetActive make
  // two.
  VibrationManager::StateUpdated().Add(Callback<void(bool)>([&](bool on) { ++heard, last = on; }));
  VibrationManager::Init();
  EXPECT_TRUE(VibrationManager::IsActive()) << "on by default";
  VibrationManager::SetActive(false);
  EXPECT_EQ(prefs().GetInt(VibrationManager::PrefsKey, -1), 0);
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(last);
  EXPECT_EQ(haptics.CancelCount(), 1) << "a running rumble stops with the setting";
  At(5.0);
  VibrationManager::Vibrate(vl::HapticKind::Heavy);
  EXPECT_TRUE(haptics.Pulses().empty());

  VibrationManager::ResetForTests();
  VibrationManager::Init();  // the next run reads the stored choice
  EXPECT_FALSE(VibrationManager::IsActive());
  // The listener refers to locals of this test.
  VibrationManager::StateUpdated() = {};
}

TEST_F(VibrationTest, AnUnavailablePlatformIsNeverAsked) {
  VibrationManager::Init();
  VibrationManager::SetAvailable(false);
  At(3.0);
  VibrationManager::Vibrate(vl::HapticKind::Success);
  EXPECT_TRUE(haptics.Pulses().empty());
  EXPECT_EQ(VibrationManager::hapticsRequested(), 0);
}

}  // namespace
}  // namespace game
