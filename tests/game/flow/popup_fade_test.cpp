// A popup fades in from transparent: no frame shows it opaque before its fade begins.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "flow_fixture.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popup.h"

namespace game::testing {
namespace {

TEST_F(FlowFixture, APopupIsTransparentFromItsFirstFrameAndOnlyGetsMoreOpaque) {
  BuildGameScene();
  ASSERT_TRUE(StepUntilBuilt(1));
  for (const char* name : {"PausePopup", "WinPopup"}) {
    SCOPED_TRACE(name);
    screen->OpenPopup(name, /*skipBlackButton=*/true, nullptr);
    std::vector<float> alphas;  // the popup's alpha as each frame ends, from the frame it exists
    for (int frame = 0; frame < 40; ++frame) {
      Step();
      if (Popup* p = screen->TopPopup())
        alphas.push_back(p->gameObject().GetComponent<vl::CanvasGroup>()->alpha);
    }
    ASSERT_GE(alphas.size(), 20u);
    EXPECT_LT(alphas.front(), 0.5f) << "the first frame it is drawn in";
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]) << "frame " << i;
    EXPECT_EQ(alphas.back(), 1.0f);
    screen->CloseCurrentFast();
    Step();
  }
}

}  // namespace
}  // namespace game::testing
