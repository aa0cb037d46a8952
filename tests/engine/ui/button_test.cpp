/*
 * Feeds pointer positions and presses to the UI system and checks which button, if any, is hit and
 * clicked. Boxes are given by position and size in pixels, and a child's position counts from its
 * parent's corner. Hit tests ask ButtonAt directly, while click tests go through Press, Release
 * and Tap, or ProcessPointer where one frame has to carry several flags. Clicks are counted by
 * listeners that the fixture attaches.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "ui_fixture.h"

namespace vl::testing {
namespace {

// Reference window (1280x720): reference pixels are window pixels.
class UiButtons : public UiFixture {
 protected:
  // Attaches a counting listener and returns its id, not a number of clicks; pass the id to
  // count() to read the counter.
  int Clicks(UiButton& b) {
    // The listener keeps this pointer. A deque does not move its elements when it grows at the
    // end, so counters handed out earlier stay valid; a vector could move them.
    int* count = &counts_.emplace_back(0);
    b.onClick.AddListener([count] { ++*count; });
    return static_cast<int>(counts_.size()) - 1;
  }
  int count(int id) const { return counts_[static_cast<size_t>(id)]; }

 private:
  std::deque<int> counts_;
};

TEST_F(UiButtons, TheTopmostTargetTakesTheClick) {
  UiButton& below = Button("Below", {100, 100}, {200, 100});
  UiButton& above = Button("Above", {150, 120}, {200, 100});  // later sibling: drawn on top
  // The buttons cover x 100 to 300 and 150 to 350, so x = 200 lies in both and x = 110 only in the
  // lower one.
  const glm::vec2 overlap{200, 150}, belowOnly{110, 110};

  // A null `expected` means that something takes the pointer but no usable button is hit. It
  // differs from falling through, where the lower button is expected.
  struct Case {
    const char* what;
    std::function<void()> setup;
    glm::vec2 at;
    UiButton* expected;
  } const cases[] = {
      {"overlap goes to the one on top", [] {}, overlap, &above},
      {"outside the top one", [] {}, belowOnly, &below},
      {"a non-interactable button on top swallows it", [&] { above.interactable = false; }, overlap, nullptr},
      {"a group that lets raycasts through",
       [&] { above.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; }, overlap, &below},
      {"a disabled button is no target", [&] { above.SetEnabled(false); }, overlap, &below},
      {"an inactive object is no target", [&] { above.gameObject().SetActive(false); }, overlap, &below},
      {"a group that is not interactable",
       [&] { below.gameObject().AddComponent<CanvasGroup>().interactable = false; }, belowOnly, nullptr},
      {"a raycast-target panel on top swallows it",
       [&] {
         Panel("Cover", {0, 0}, {1280, 720});
       },
       overlap, nullptr},
  };
  // Each case builds on a fresh scene.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    EXPECT_EQ(ui().ButtonAt(c.at), c.expected);
    // Undo: everything back to the first state.
    above.interactable = true;
    above.SetEnabled(true);
    above.gameObject().SetActive(true);
    // Groups are removed and not just reset, because the cases add their own and a leftover would
    // affect the next one.
    for (UiButton* b : {&above, &below})
      if (auto* g = b->gameObject().GetComponent<CanvasGroup>()) scene().Destroy(*g);
    if (GameObject* cover = scene().Find("Canvas/Cover")) scene().Destroy(*cover);
    // Destroyed components and objects go away with the frame, so one has to pass before the next
    // case looks.
    Step();
  }
}

TEST_F(UiButtons, ClicksPassThroughGroupsAndLabelsThatDoNotBlock) {
  UiButton& back = Button("Back", {0, 0}, {400, 400});
  // A popup whose group lets clicks through, with an image and a label in it.
  GameObject& popup = Box("Popup", {50, 50}, {300, 300});
  popup.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Panel("Background", {0, 0}, {300, 300}, &popup);
  // The title covers y 50 to 100 in the window, on top of the background, so the point {100, 60}
  // used below lies in both.
  Box("Title", {0, 0}, {300, 50}, &popup).AddComponent<UiText>().text = "Title";
  // The setting on the popup's group reaches its children: neither the background nor the title
  // stops the pointer.
  EXPECT_EQ(ui().ButtonAt({100, 100}), &back);

  // Labels do not block by default; an image marked as no raycast target does not either.
  popup.GetComponent<CanvasGroup>()->blocksRaycasts = true;
  EXPECT_EQ(ui().ButtonAt({100, 60}), nullptr) << "the background image blocks";
  scene().Find("Canvas/Popup/Background")->GetComponent<UiImage>()->raycastTarget = false;
  EXPECT_EQ(ui().ButtonAt({100, 60}), &back) << "the title label lets the click through";
  scene().Find("Canvas/Popup/Title")->GetComponent<UiText>()->raycastTarget = true;
  EXPECT_EQ(ui().ButtonAt({100, 60}), nullptr);
  // Something that blocks counts as UI even when no button is there, so the game behind should not
  // get the pointer.
  EXPECT_TRUE(ui().IsPointerOverUi({100, 60}));
  EXPECT_FALSE(ui().IsPointerOverUi({500, 500}));
}

TEST_F(UiButtons, AClickNeedsPressAndReleaseOverTheSameButton) {
  UiButton& a = Button("A", {0, 0}, {100, 100});
  UiButton& b = Button("B", {200, 0}, {100, 100});
  // These are counter ids; the numbers of clicks are read through count().
  const int ca = Clicks(a), cb = Clicks(b);

  EXPECT_TRUE(Tap({50, 50}));
  EXPECT_EQ(count(ca), 1);

  Press({50, 50});
  EXPECT_EQ(a.state(), UiButtonState::Pressed);
  // The release gives neither button a click: A was pressed but is no longer under the pointer,
  // and B was never pressed.
  Release({250, 50});  // dragged off onto B
  EXPECT_EQ(count(ca), 1);
  EXPECT_EQ(count(cb), 0);

  // Press and release within one frame, as a fast tap arrives.
  ui().ProcessPointer({{250, 50}, true, true, false});
  // Down and up arrived in a single call with nothing held at its end, and that still makes one
  // full click.
  EXPECT_EQ(count(cb), 1);

  Press({250, 50});
  // The press was valid, so the button's state has to be looked at again on release.
  b.interactable = false;  // turned off while held
  Release({250, 50});
  EXPECT_EQ(count(cb), 1);
  EXPECT_EQ(b.state(), UiButtonState::Disabled);

  EXPECT_FALSE(Tap({600, 600})) << "empty space is not over the UI";
}

TEST_F(UiButtons, PressedButtonDestroyedBeforeReleaseIsForgotten) {
  UiButton& a = Button("A", {0, 0}, {100, 100});
  Clicks(a);
  Press({50, 50});
  scene().Destroy(a.gameObject());
  Step();
  // The new button sits exactly where the old one was. If the press were remembered by position,
  // this release would click it.
  UiButton& again = Button("A2", {0, 0}, {100, 100});
  const int c = Clicks(again);
  Release({50, 50});
  EXPECT_EQ(count(c), 0) << "the release belongs to a press on a button that is gone";
}

TEST_F(UiButtons, ClickFromCodeRunsEachCallbackOnce) {
  UiButton& a = Button("A", {0, 0}, {100, 100});
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real id is known
  // only after the second one is added.
  UiEvent::ListenerId second = 0;
  a.onClick.AddListener([&] {
    calls.push_back("first");
    a.onClick.RemoveListener(second);                          // removed before it runs: skipped
    a.onClick.AddListener([&] { calls.push_back("added"); });  // runs from the next click
  });
  second = a.onClick.AddListener([&] { calls.push_back("second"); });
  a.onClick.AddListener([&] { calls.push_back("third"); });

  EXPECT_TRUE(a.Click());
  // The list changed while it was being run: the removed listener is skipped and the added one
  // waits, so neither change disturbs "third".
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(a.clickCount(), 1);

  calls.clear();
  // A click from code obeys the same conditions as one from the pointer: the button must be
  // interactable and its object active.
  a.interactable = false;
  EXPECT_FALSE(a.Click());
  EXPECT_TRUE(calls.empty());
  a.interactable = true;
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.Click());
  a.gameObject().SetActive(true);

  // The first listener now removes an id that is already gone, which must do nothing, and adds
  // another copy that waits for a third click. That is why "added" appears once.
  EXPECT_TRUE(a.Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

TEST_F(UiButtons, FindButtonByObjectName) {
  UiButton& accept = Button("Accept", {0, 0}, {100, 40});
  GameObject& hidden = Box("Hidden", {0, 0}, {10, 10});
  // The button is active itself; only its parent is switched off below, so the search has to
  // consider the whole chain of parents.
  UiButton& exit = Button("Exit", {0, 50}, {100, 40}, &hidden);
  hidden.SetActive(false);
  Box("Label", {0, 0}, {10, 10}).AddComponent<UiText>();

  EXPECT_EQ(UiSystem::FindButton(scene(), "Accept"), &accept);
  EXPECT_EQ(UiSystem::FindButton(scene(), "Exit"), nullptr);
  // The third argument lets the search return buttons on inactive objects as well.
  EXPECT_EQ(UiSystem::FindButton(scene(), "Exit", true), &exit);
  EXPECT_EQ(UiSystem::FindButton(scene(), "Label"), nullptr) << "an object without a button";
}

TEST_F(UiButtons, ReachableOnlyWhenNothingCoversIt) {
  UiButton& start = Button("Start", {500, 300}, {200, 80});
  EXPECT_TRUE(ui().IsReachable(start));
  // Covers x 400 to 800 and y 200 to 600, the whole of the button, and was added later, so it lies
  // on top.
  Panel("Popup", {400, 200}, {400, 400});
  EXPECT_FALSE(ui().IsReachable(start));
  start.transform().SetLocalScale(glm::vec3(0.0f));
  EXPECT_FALSE(ui().IsReachable(start)) << "a button scaled to nothing cannot be pressed";
}

}  // namespace
}  // namespace vl::testing
