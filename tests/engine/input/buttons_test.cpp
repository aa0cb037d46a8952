/*
 * Feeds hand-built SDL events and scripted commands into an Input and checks the down, held and up
 * answers for named buttons and the mouse, along with axes and the stick. BeginFrame opens a frame
 * and drops the edges of the one before, while held state carries over. Device events act as soon
 * as ProcessEvent gets them. Scripted presses, taps and clicks queue in the ScriptedInput and run
 * inside the next BeginFrame of the Input it is attached to, so their order against that call
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/engine/input/sdl_events.h"

namespace vl {
namespace {

using test::KeyPress;
using test::KeyRelease;
using test::MousePress;
using test::MouseRelease;

// Expected answers for one button at one moment. down and up are edges that last until the next
// BeginFrame, held is the current state, so down and up can both be true while held is false.
struct Frame {
  bool down, held, up;
};

// The name goes into each message because a failure is reported at a line in here, not at the
// calling line.
void ExpectButton(const Input& input, std::string_view name, Frame f) {
  EXPECT_EQ(input.Down(name), f.down) << name << " down";
  EXPECT_EQ(input.Held(name), f.held) << name << " held";
  EXPECT_EQ(input.Up(name), f.up) << name << " up";
}

class InputButtons : public testing::Test {
 protected:
  // The tests rely on these defaults: Escape drives Pause, Return and Space both drive Submit.
  InputButtons() { input.AddDefaultBindings(); }
  Input input;
};

TEST_F(InputButtons, DownOnlyInThePressingFrameHeldUntilReleaseUpOnlyInTheReleasingFrame) {
  input.BeginFrame();
  input.ProcessEvent(KeyPress(SDL_SCANCODE_ESCAPE));
  ExpectButton(input, "Pause", {true, true, false});

  input.BeginFrame();
  // SDL resends the key-down event while a key is kept pressed, so a repeat must not count as a
  // new press.
  input.ProcessEvent(KeyPress(SDL_SCANCODE_ESCAPE, /*repeat=*/true));
  ExpectButton(input, "Pause", {false, true, false});

  input.BeginFrame();
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_ESCAPE));
  ExpectButton(input, "Pause", {false, false, true});

  input.BeginFrame();
  ExpectButton(input, "Pause", {false, false, false});
}

TEST_F(InputButtons, APressAndReleaseWithinOneFrameIsSeenAsBoth) {
  input.BeginFrame();
  input.ProcessEvent(KeyPress(SDL_SCANCODE_SPACE));
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_SPACE));
  // Both edges are remembered apart from the held state. If Down were worked out from Held, a tap
  // shorter than a frame would be lost.
  ExpectButton(input, "Submit", {true, false, true});
  input.BeginFrame();
  ExpectButton(input, "Submit", {false, false, false});
}

TEST_F(InputButtons, AButtonWithTwoKeysStaysHeldUntilBothAreUp) {
  input.BeginFrame();
  input.ProcessEvent(KeyPress(SDL_SCANCODE_RETURN));
  input.BeginFrame();
  input.ProcessEvent(KeyPress(SDL_SCANCODE_SPACE));
  // Return already holds Submit, so Space joining in a later frame gives no second down edge.
  ExpectButton(input, "Submit", {false, true, false});
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_RETURN));
  ExpectButton(input, "Submit", {false, true, false});
  input.BeginFrame();
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_SPACE));
  ExpectButton(input, "Submit", {false, false, true});
}

TEST_F(InputButtons, KeysOnlyDriveTheButtonsTheyAreBoundTo) {
  input.AddBinding("Boost", InputBinding::Key(SDL_SCANCODE_LSHIFT));
  input.BeginFrame();
  input.ProcessEvent(KeyPress(SDL_SCANCODE_LSHIFT));
  ExpectButton(input, "Boost", {true, true, false});
  ExpectButton(input, "Pause", {false, false, false});
  ExpectButton(input, "Submit", {false, false, false});
  // An unknown name reads as a button at rest instead of failing.
  ExpectButton(input, "NoSuchButton", {false, false, false});
}

TEST_F(InputButtons, MousePrimaryButtonHasTheSameEdges) {
  input.BeginFrame();
  input.ProcessEvent(MousePress(30, 40));
  EXPECT_TRUE(input.MouseDown());
  EXPECT_TRUE(input.MouseHeld());
  EXPECT_EQ(input.MousePosition(), glm::vec2(30, 40));
  input.BeginFrame();
  EXPECT_FALSE(input.MouseDown());
  EXPECT_TRUE(input.MouseHeld());
  input.ProcessEvent(MouseRelease(35, 45));
  EXPECT_TRUE(input.MouseUp());
  EXPECT_FALSE(input.MouseHeld());
  // The release event carries its own coordinates, which replace the position without any motion
  // event.
  EXPECT_EQ(input.MousePosition(), glm::vec2(35, 45));
  input.BeginFrame();
  EXPECT_FALSE(input.MouseUp());
}

// ---- Scripted input -------------------------------------------------------------------------------------

TEST_F(InputButtons, ScriptedAxesOverrideEveryDeviceWhileAttached) {
  ScriptedInput script;
  // The length of (0.3, -0.4) is 0.5, inside the unit circle, so the values must come through
  // unchanged.
  script.SetAxes(0.3f, -0.4f);
  input.ProcessEvent(KeyPress(SDL_SCANCODE_W));
  input.AttachScript(&script);
  EXPECT_EQ(input.Source(), AxesSource::Script);
  EXPECT_FLOAT_EQ(input.Horizontal(), 0.3f);
  EXPECT_FLOAT_EQ(input.Vertical(), -0.4f);

  script.SetAxes(3.0f, 4.0f);  // out of range: clamped like any other source
  // The length of (3, 4) is 5, and dividing by it gives (0.6, 0.8). Clamping each axis alone would
  // give (1, 1) and turn the direction.
  EXPECT_NEAR(input.Horizontal(), 0.6f, 1e-5f);
  EXPECT_NEAR(input.Vertical(), 0.8f, 1e-5f);

  input.DetachScript();
  EXPECT_EQ(input.Source(), AxesSource::Keys);
  // W went down before the script was attached and stayed tracked behind it, so it steers again at
  // once.
  EXPECT_EQ(input.Axes(), glm::vec2(0, 1));
}

TEST_F(InputButtons, ScriptedTapIsDownInTheNextFrameAndUpAfterItsFrames) {
  ScriptedInput script;
  input.AttachScript(&script);
  input.BeginFrame();
  // Queued in frame 1, the tap is down in frame 2, still held in frame 3 and up in frame 4: two
  // held frames, then the release.
  script.Tap("Submit", 2);
  ExpectButton(input, "Submit", {false, false, false});  // nothing before the next frame

  input.BeginFrame();
  ExpectButton(input, "Submit", {true, true, false});
  input.BeginFrame();
  ExpectButton(input, "Submit", {false, true, false});
  input.BeginFrame();
  ExpectButton(input, "Submit", {false, false, true});
  input.BeginFrame();
  ExpectButton(input, "Submit", {false, false, false});
  EXPECT_FALSE(script.HasPendingCommands());
}

TEST_F(InputButtons, ScriptedPressHoldsUntilReleaseAndCombinesWithTheKeyboard) {
  ScriptedInput script;
  input.AttachScript(&script);
  script.Press("Pause");
  input.BeginFrame();
  ExpectButton(input, "Pause", {true, true, false});
  input.ProcessEvent(KeyPress(SDL_SCANCODE_ESCAPE));  // already held: no second edge
  ExpectButton(input, "Pause", {true, true, false});
  // The script and the key hold the button independently. The script lets go in the next
  // BeginFrame, but the up edge has to wait for the key.
  script.Release("Pause");
  input.BeginFrame();
  ExpectButton(input, "Pause", {false, true, false});  // the key still holds it
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_ESCAPE));
  ExpectButton(input, "Pause", {false, false, true});
}

TEST_F(InputButtons, AScriptCanPressAButtonWithNoBinding) {
  ScriptedInput script;
  input.AttachScript(&script);
  script.Tap("Skip");
  input.BeginFrame();
  ExpectButton(input, "Skip", {true, true, false});
}

TEST_F(InputButtons, DetachingAScriptReleasesWhatItHeld) {
  ScriptedInput script;
  input.AttachScript(&script);
  script.Press("Submit");
  script.PressMouse({10, 10});
  input.BeginFrame();
  ASSERT_TRUE(input.Held("Submit"));
  ASSERT_TRUE(input.MouseHeld());
  // This frame clears the down edges of the press, so what is checked below comes from
  // DetachScript alone, which releases within the current frame.
  input.BeginFrame();
  input.DetachScript();
  ExpectButton(input, "Submit", {false, false, true});
  EXPECT_TRUE(input.MouseUp());
  EXPECT_FALSE(input.Stick().visible);
}

TEST_F(InputButtons, CommandsWaitWhileNoInputRunsTheScript) {
  ScriptedInput script;
  script.Tap("Submit");
  input.BeginFrame();  // not attached yet: the script's clock does not move
  input.BeginFrame();
  input.AttachScript(&script);
  input.BeginFrame();
  ExpectButton(input, "Submit", {true, true, false});
}

TEST(InputScriptedMouse, AScriptedClickDrivesTheStickAndTheMouseEdges) {
  Input input;
  input.SetStickRadius(100);
  ScriptedInput script;
  input.AttachScript(&script);
  script.ClickMouse({300, 300}, 2);
  // Click and move both run in the next BeginFrame, in the order queued: the press sets the
  // stick's origin, then the move carries the knob 50 away, within the radius of 100.
  script.MoveMouse({300, 250});
  input.BeginFrame();
  EXPECT_TRUE(input.MouseDown());
  EXPECT_EQ(input.MousePosition(), glm::vec2(300, 250));
  const StickView view = input.Stick();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.origin, glm::vec2(300, 300));
  EXPECT_EQ(view.knob, glm::vec2(300, 250));
  input.BeginFrame();
  EXPECT_TRUE(input.MouseHeld());
  EXPECT_FALSE(input.MouseDown());
  input.BeginFrame();
  EXPECT_TRUE(input.MouseUp());
  EXPECT_FALSE(input.Stick().visible);
}

TEST(InputScriptedMouse, ScriptedPressOnTheUiStartsNoStick) {
  Input input;
  ScriptedInput script;
  input.AttachScript(&script);
  // UI capture is set before the frame that runs the press. It suppresses the stick but not the
  // mouse edges.
  input.SetPointerCapturedByUi(true);
  script.PressMouse({50, 50});
  input.BeginFrame();
  EXPECT_TRUE(input.MouseDown());
  EXPECT_FALSE(input.Stick().visible);
}

}  // namespace
}  // namespace vl
