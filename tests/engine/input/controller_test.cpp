// Game controllers and rumble, through SDL's virtual joysticks: the same hot-plug events and the same
// rumble calls as a real pad.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/desktop_haptics.h"
#include "engine/input/input.h"
#include "engine/input/recording_haptics.h"
#include "tests/engine/input/sdl_events.h"

namespace vl {
namespace {

// One call of the driver's rumble function, with motor strengths from 0 to 65535 as SDL passed
// them.
struct Rumble {
  Uint16 low, high;
};

// SDL keeps this object's address as the callback's user pointer, so it must not move while its
// device is attached.
struct VirtualPad {
  int deviceIndex = -1;
  SDL_Joystick* joystick = nullptr;  // our own open, to drive its axes and buttons
  std::vector<Rumble> rumbles;
};

// SDL hands back the userdata given at attach time, which leads to the pad that was rumbled.
// Returning 0 reports success to SDL.
int SDLCALL RecordRumble(void* user, Uint16 low, Uint16 high) {
  static_cast<VirtualPad*>(user)->rumbles.push_back({low, high});
  return 0;
}

class InputController : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs without the subsystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    input = std::make_unique<Input>();
    input->AddDefaultBindings();
    Pump();  // drop anything SDL reported at start
  }

  void TearDown() override {
    input.reset();  // closes its pads before SDL goes
    // Our own handles are closed before the devices go. The loop below detaches index 0 repeatedly
    // because the remaining devices move down to fill the gap.
    for (auto& pad : pads)
      if (pad->joystick) SDL_JoystickClose(pad->joystick);
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Attaches a pad and returns once Input has processed its hot-plug event. The reference stays
  // valid when more pads connect, because the vector holds pointers and growing it moves just
  // those.
  VirtualPad& Connect() {
    auto pad = std::make_unique<VirtualPad>();
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version does not match, so the zeroed struct alone is not
    // enough.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // With the game controller type and the full axis and button counts, SDL maps the pad by
    // itself, index for index. That is why SetStick and SetButton can pass controller enums to
    // joystick calls.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vellmora test pad";
    // Moving the unique_ptr into pads later leaves this address unchanged.
    desc.userdata = pad.get();
    desc.Rumble = RecordRumble;
    pad->deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(pad->deviceIndex, 0) << SDL_GetError();
    // SDL counts opens per device, so this handle and the one Input opens are closed
    // independently.
    pad->joystick = SDL_JoystickOpen(pad->deviceIndex);
    EXPECT_NE(pad->joystick, nullptr) << SDL_GetError();
    pads.push_back(std::move(pad));
    Pump();
    return *pads.back();
  }

  // Unplugs a pad and delivers the removal to Input. The stored device index is right only while
  // no pad with a lower index has been detached, since SDL renumbers the rest.
  void Disconnect(VirtualPad& pad) {
    SDL_JoystickClose(pad.joystick);
    // Cleared so that TearDown does not close the handle a second time.
    pad.joystick = nullptr;
    SDL_JoystickDetachVirtual(pad.deviceIndex);
    Pump();
  }

  void SetStick(VirtualPad& pad, float x, float y) {  // SDL's convention: y down
    // Full deflection becomes plus or minus 32767. The call just stores the value; SDL turns it
    // into an event when Pump polls, so nothing reaches Input before that.
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(std::lround(x * 32767)));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(std::lround(y * 32767)));
    Pump();
  }

  void SetButton(VirtualPad& pad, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad.joystick, button, down ? 1 : 0);
    Pump();
  }

  // Hands over whatever SDL has queued. It does not call BeginFrame, so edges caused by these
  // events belong to the frame the test opened last.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input->ProcessEvent(e);
  }

  // Held by pointer so that it can be created after SDL starts and destroyed before SDL quits.
  std::unique_ptr<Input> input;
  std::vector<std::unique_ptr<VirtualPad>> pads;
};

TEST_F(InputController, HotPlugOpensAndClosesControllers) {
  // Must exist before the pad connects, or the connection message would not be captured.
  LogCapture log;
  EXPECT_EQ(input->ControllerCount(), 0);
  EXPECT_EQ(input->ActiveController(), nullptr);
  VirtualPad& pad = Connect();
  EXPECT_EQ(input->ControllerCount(), 1);
  EXPECT_NE(input->ActiveController(), nullptr);
  EXPECT_TRUE(log.Contains("input: controller connected: Vellmora test pad"));

  // Opening by event and opening by scan can meet the same pad, and it must still count once.
  input->OpenConnectedControllers();  // already open: not opened twice
  EXPECT_EQ(input->ControllerCount(), 1);

  Disconnect(pad);
  EXPECT_EQ(input->ControllerCount(), 0);
  EXPECT_EQ(input->ActiveController(), nullptr);
  EXPECT_TRUE(log.Contains("input: controller disconnected: Vellmora test pad"));
}

TEST_F(InputController, LeftStickFeedsTheAxesThroughTheDeadZoneWithYUp) {
  VirtualPad& pad = Connect();
  // The offset is about 0.14 long. It must read as exactly zero with no source, so that drift
  // cannot claim the axes.
  SetStick(pad, 0.1f, -0.1f);  // resting drift
  EXPECT_EQ(input->Axes(), glm::vec2(0));
  EXPECT_EQ(input->Source(), AxesSource::None);

  SetStick(pad, 0.0f, -1.0f);  // pushed away from the player
  EXPECT_EQ(input->Source(), AxesSource::Controller);
  EXPECT_NEAR(input->Horizontal(), 0.0f, 1e-3f);
  EXPECT_NEAR(input->Vertical(), 1.0f, 1e-3f);

  // What lies past the dead zone is stretched back to the full range. The numbers fit a dead zone
  // of 0.15: (0.575 - 0.15) / (1 - 0.15) = 0.5.
  SetStick(pad, 0.575f, 0.0f);
  EXPECT_NEAR(input->Horizontal(), 0.5f, 1e-3f);

  Disconnect(pad);  // a pad pulled out mid-push stops steering
  EXPECT_EQ(input->Axes(), glm::vec2(0));
}

TEST_F(InputController, StrongerKeysBeatAHalfPushedStickAndAFullStickTiesThemFirst) {
  VirtualPad& pad = Connect();
  // Half a push is weaker than a key's full length of 1, so the key wins. At full push both are 1
  // and the controller is preferred.
  SetStick(pad, -0.5f, 0.0f);
  input->ProcessEvent(test::KeyPress(SDL_SCANCODE_W));
  EXPECT_EQ(input->Source(), AxesSource::Keys);
  SetStick(pad, -1.0f, 0.0f);
  EXPECT_EQ(input->Source(), AxesSource::Controller);
  // A pure left shows that the sources compete and are not added up, as W is still down.
  EXPECT_NEAR(input->Horizontal(), -1.0f, 1e-3f);
}

TEST_F(InputController, ControllerButtonsDriveNamedButtonsAndUnplugReleasesThem) {
  VirtualPad& pad = Connect();
  input->BeginFrame();
  SetButton(pad, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(input->Down("Submit"));
  EXPECT_FALSE(input->Held("Pause"));
  input->BeginFrame();
  SetButton(pad, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(input->Down("Pause"));
  EXPECT_TRUE(input->Held("Submit"));
  input->BeginFrame();
  // The unplug itself must raise the up edges in the current frame. Otherwise Submit and Pause
  // would stay held with no device left to release them.
  Disconnect(pad);
  EXPECT_TRUE(input->Up("Submit"));
  EXPECT_TRUE(input->Up("Pause"));
}

TEST_F(InputController, TheLastUsedControllerIsTheActiveOne) {
  VirtualPad& first = Connect();
  VirtualPad& second = Connect();
  ASSERT_EQ(input->ControllerCount(), 2);
  // This looks up the handle Input already opened and opens nothing new, so the pointers can be
  // compared with ActiveController.
  SDL_GameController* firstHandle = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(first.joystick));
  SDL_GameController* secondHandle =
      SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(second.joystick));
  // Plugging in a second pad does not take over; it has to be used first, by button or by stick.
  EXPECT_EQ(input->ActiveController(), firstHandle);
  SetButton(second, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(input->ActiveController(), secondHandle);
  SetStick(first, 0.9f, 0.0f);
  EXPECT_EQ(input->ActiveController(), firstHandle);
}

// ---- Haptics --------------------------------------------------------------------------------------------

TEST_F(InputController, DesktopHapticsRumblesTheActiveController) {
  VirtualPad& pad = Connect();
  DesktopHaptics haptics(*input);
  EXPECT_TRUE(haptics.Pulse(HapticKind::Heavy));
  ASSERT_EQ(pad.rumbles.size(), 1u);
  EXPECT_EQ(pad.rumbles[0].low, 65535);
  EXPECT_GT(pad.rumbles[0].high, 0);

  pad.rumbles.clear();
  EXPECT_TRUE(haptics.Pulse(HapticPulse::Custom(0.5f, 100)));
  ASSERT_EQ(pad.rumbles.size(), 1u);
  // Half strength is 0.5 * 65535 = 32767.5, rounded up to 32768. A custom pulse drives both motors
  // alike.
  EXPECT_EQ(pad.rumbles[0].low, 32768);
  EXPECT_EQ(pad.rumbles[0].high, 32768);
}

TEST_F(InputController, NotificationPatternsPlayTheirLaterStepsAsTimePasses) {
  VirtualPad& pad = Connect();
  DesktopHaptics haptics(*input);
  // The start times are read from the pattern, so retuning it does not break the test as long as
  // it keeps three steps.
  const RumblePattern pattern = PatternFor(HapticKind::Failure);
  ASSERT_EQ(pattern.count, 3);
  haptics.Pulse(HapticKind::Failure);
  EXPECT_EQ(pad.rumbles.size(), 1u);
  haptics.Update(pattern.steps[1].startSeconds * 0.5f);
  EXPECT_EQ(pad.rumbles.size(), 1u);
  // The two halves add up to the exact start time, so a step is due when the clock reaches its
  // start, not just after it.
  haptics.Update(pattern.steps[1].startSeconds * 0.5f);
  EXPECT_EQ(pad.rumbles.size(), 2u);
  // One second goes well past the remaining step, and the Update after it shows that a finished
  // pattern does not restart.
  haptics.Update(1.0f);
  EXPECT_EQ(pad.rumbles.size(), 3u);
  haptics.Update(1.0f);
  EXPECT_EQ(pad.rumbles.size(), 3u);
}

TEST_F(InputController, CancelStopsTheMotorsAndTheRestOfThePattern) {
  VirtualPad& pad = Connect();
  DesktopHaptics haptics(*input);
  haptics.Pulse(HapticKind::Success);
  haptics.Cancel();
  // The first call is the pulse's opening step, the second the stop with both motors at zero.
  ASSERT_EQ(pad.rumbles.size(), 2u);
  EXPECT_EQ(pad.rumbles[1].low, 0);
  EXPECT_EQ(pad.rumbles[1].high, 0);
  haptics.Update(1.0f);
  EXPECT_EQ(pad.rumbles.size(), 2u);
}

TEST_F(InputController, DisabledHapticsLeaveThePadStill) {
  VirtualPad& pad = Connect();
  DesktopHaptics haptics(*input);
  haptics.SetEnabled(false);
  // Switching off may itself send a stop to the pad, so the record is cleared before the pulses
  // under test.
  pad.rumbles.clear();
  EXPECT_FALSE(haptics.Pulse(HapticKind::Heavy));
  EXPECT_FALSE(haptics.Pulse(HapticKind::Selection));
  EXPECT_TRUE(pad.rumbles.empty());
}

TEST_F(InputController, DesktopHapticsWithoutAControllerDoesNothing) {
  DesktopHaptics haptics(*input);
  for (HapticKind kind : {HapticKind::Selection, HapticKind::Heavy, HapticKind::Success, HapticKind::Failure})
    EXPECT_FALSE(haptics.Pulse(kind));
  haptics.Update(1.0f);
  haptics.Cancel();

  VirtualPad& pad = Connect();  // plugged in later: only pulses from now on reach it
  haptics.Update(1.0f);
  // The pulses refused above were not kept for later, so the new pad stays still until a fresh
  // one.
  EXPECT_TRUE(pad.rumbles.empty());
  EXPECT_TRUE(haptics.Pulse(HapticKind::Light));
  EXPECT_EQ(pad.rumbles.size(), 1u);
}

}  // namespace
}  // namespace vl
