// The popup stack: each open popup sits over its own darkening panel, and whichever popup closes, in
// whichever way, takes exactly its own entry and its own panel off the stacks. Closed panels and popups of
// reusable kinds wait hidden and come back as new at the next open.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "flow_fixture.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popup.h"
#include "game/presentation/screen_panel.h"

namespace game::testing {
namespace {

class PopupStack : public FlowFixture {
 protected:
  PopupStack() {
    BuildGameScene();
    EXPECT_TRUE(StepUntilBuilt(1));
  }
  // Opens a popup with a backdrop that closes it, and lets it fade in.
  Popup* Open(const char* name) {
    screen->OpenPopup(name, /*skipBlackButton=*/false, nullptr);
    Step(20);
    return screen->TopPopup();
  }
  // A tap on the darkened background of the popup at `index` (0 = the lowest).
  void TapPanel(size_t index) {
    ASSERT_LT(index, screen->panels().size());
    auto* button = screen->panels()[index]->GetComponent<vl::UiButton>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
  }
  // Panels on screen (waiting ones are inactive); `all` counts the waiting ones too.
  size_t LivePanels(bool all = false) {
    std::vector<ScreenPanel*> panels;
    scene().FindObjectsOfType(panels, all);
    return panels.size();
  }
  static bool Shown(const vl::Ref<Popup>& popup) { return popup && popup->gameObject().activeInHierarchy(); }
};

TEST_F(PopupStack, ClosingEitherOfTwoPopupsInAnyWayLeavesTheOtherOverItsOwnPanel) {
  struct Way {
    const char* what;
    bool lower;  // close the popup underneath (a timed exit, a tap through to its backdrop)
    std::function<void(Popup&)> close;
  } const ways[] = {
      {"Close on the top", false, [](Popup& p) { p.Close(); }},
      {"FastClose on the top", false, [](Popup& p) { p.FastClose(); }},
      {"the top's backdrop", false, [this](Popup&) { TapPanel(1); }},
      {"the screen's CloseCurrentPopup", false, [this](Popup&) { screen->CloseCurrentPopup(); }},
      {"the screen's CloseCurrentFast", false, [this](Popup&) { screen->CloseCurrentFast(); }},
      {"Close underneath", true, [](Popup& p) { p.Close(); }},
      {"FastClose underneath", true, [](Popup& p) { p.FastClose(); }},
      {"the backdrop underneath", true, [this](Popup&) { TapPanel(0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Popup* lower = Open("PausePopup");
    Popup* upper = Open("WinPopup");
    ASSERT_TRUE(lower && upper && lower != upper);
    ASSERT_EQ(screen->CurrentPopupsP.size(), 2u);
    ASSERT_EQ(screen->panelCount(), 2u);
    vl::Ref<Popup> stays(way.lower ? upper : lower);

    way.close(way.lower ? *lower : *upper);
    Step(20);
    ASSERT_TRUE(stays);
    EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
    EXPECT_EQ(screen->TopPopup(), stays.Get());
    EXPECT_EQ(LivePanels(), 1u) << "the closed popup's panel went, the other's stayed";

    // The panel left is the survivor's own: tapping it closes the survivor, and nothing is left behind.
    TapPanel(0);
    Step(20);
    EXPECT_FALSE(Shown(stays));
    EXPECT_TRUE(screen->CurrentPopupsP.empty());
    EXPECT_EQ(screen->panelCount(), 0u);
    EXPECT_EQ(LivePanels(), 0u);
  }
}

TEST_F(PopupStack, CloseWithoutHideAnnouncesTheCloseOnceAndTheFastCloseStillTakesItAway) {
  Popup* popup = Open("WinPopup");
  ASSERT_NE(popup, nullptr);
  int closes = 0;
  popup->onClose.AddListener([&] { ++closes; });
  popup->CloseWithoutHide();
  popup->CloseWithoutHide();
  Step(20);
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(screen->TopPopup(), popup) << "it stays shown and on the stack";
  popup->Close();  // closing already started: ignored
  Step(20);
  EXPECT_EQ(screen->TopPopup(), popup);
  popup->FastClose();
  Step();
  EXPECT_EQ(screen->TopPopup(), nullptr);
  EXPECT_EQ(LivePanels(), 0u);
}

TEST_F(PopupStack, AnUnknownNameLogsRunsTheCloseCallbackOnceAndLeavesTheScreenUsable) {
  vl::LogCapture log;
  int closed = 0;
  screen->OpenPopup("NoSuchPopup", nullptr, [&] { ++closed; }, false, false, false);
  screen->OpenPopup("NoSuchPopup", /*skipBlackButton=*/false, nullptr);  // short form: no callback to run
  Step(3);
  EXPECT_EQ(closed, 1);
  int lines = 0;
  for (const vl::LogEntry& e : log.Entries()) lines += e.text == "Popup not found NoSuchPopup" ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(screen->TopPopup(), nullptr) << "never another popup (the consent one) in its place";
  EXPECT_EQ(LivePanels(), 0u);
  EXPECT_NE(Open("PausePopup"), nullptr);
}

TEST_F(PopupStack, APopupDestroyedByOtherMeansTakesItsPanelWithIt) {
  Popup* lower = Open("PausePopup");
  Popup* upper = Open("WinPopup");
  ASSERT_TRUE(lower && upper);
  vl::Ref<Popup> destroyed(lower);
  scene().Destroy(lower->gameObject());
  Step(2);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
  EXPECT_EQ(screen->TopPopup(), upper);
  EXPECT_EQ(LivePanels(), 1u);
  upper->Close();
  Step(20);
  EXPECT_EQ(LivePanels(), 0u);
}

TEST_F(PopupStack, AClosedPopupWaitsHiddenAndOpensAgainAsNewWithOnlyItsNewOpenersCallbacks) {
  int firstCloses = 0, secondCloses = 0;
  screen->OpenShortPopup("PausePopup", false, nullptr, [&] { ++firstCloses; });
  Step(20);
  vl::Ref<Popup> first(screen->TopPopup());
  ASSERT_TRUE(first && first->isOpened());
  first->Close();
  Step(20);
  EXPECT_EQ(firstCloses, 1);
  ASSERT_TRUE(first) << "a pause popup is kept, not destroyed";
  EXPECT_FALSE(Shown(first));
  EXPECT_TRUE(first->isKept());
  EXPECT_EQ(screen->keptCount(), 1);
  EXPECT_EQ(Popup::LiveCount(), 0) << "a waiting popup does not hold the world";

  for (int round = 0; round < 2; ++round) {  // each open takes the waiting one, each close puts it back
    SCOPED_TRACE(round);
    screen->OpenShortPopup("PausePopup", false, nullptr, [&] { ++secondCloses; });
    Step();
    ASSERT_EQ(screen->TopPopup(), first.Get());
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(first->isClosed());
    EXPECT_FALSE(first->isOpened()) << "it fades in again";
    EXPECT_EQ(Popup::LiveCount(), 1);
    Step(20);
    EXPECT_TRUE(first->isOpened());
    EXPECT_EQ(LivePanels(), 1u);
    EXPECT_EQ(LivePanels(/*all=*/true), 1u) << "the waiting panel was shown again, no new one made";
    TapPanel(0);  // the reused panel closes the reused popup
    Step(20);
    EXPECT_FALSE(Shown(first));
    EXPECT_EQ(screen->keptCount(), 1);
  }
  EXPECT_EQ(firstCloses, 1) << "the first opener's callback went with its opening";
  EXPECT_EQ(secondCloses, 2);

  // Two at once: the waiting one serves the first, a new one is built for the second.
  Popup* lower = Open("PausePopup");
  Popup* upper = Open("PausePopup");
  ASSERT_TRUE(lower && upper && lower != upper);
  EXPECT_EQ(lower, first.Get());
  EXPECT_EQ(LivePanels(), 2u);
  upper->FastClose();
  lower->FastClose();
  Step();
  EXPECT_EQ(screen->keptCount(), 2);
  EXPECT_EQ(LivePanels(), 0u);
}

TEST_F(PopupStack, APopupOfAKindThatCannotBeReusedIsDestroyedWhenItCloses) {
  vl::Ref<Popup> consent(Open("LicensePopup"));
  ASSERT_TRUE(consent);
  ASSERT_FALSE(consent->Reusable());
  consent->FastClose();
  Step();
  EXPECT_FALSE(consent);
  EXPECT_EQ(screen->keptCount(), 0);
}

}  // namespace
}  // namespace game::testing
