// The load box on the HUD: the fill counter ("12/50" and its bar) and the "full" notice.
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/digging/full_notification.h"
#include "game/digging/inner_cell.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_storage_filling_presenter.h"
#include "game/digging/resource_transporter.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_config.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

TEST(StorageFillingFormat, ReplacesBothPlaceholders) {
  struct Case {
    const char* format;
    int current;
    int max;
    const char* text;
  };
  const Case cases[] = {
      {"{0}/{1}", 12, 50, "12/50"},
      {"{1} max, {0} now", 0, 300, "300 max, 0 now"},
      {"load {0}", 7, 9, "load 7"},
      {"{2} {0", 1, 2, "{2} {0"},  // anything else is kept as written
  };
  std::string out;
  for (const Case& c : cases) {
    // The same string serves every row, so Format has to replace what the previous call left in
    // it; if it appended, the second row would already fail.
    ResourceStorageFillingPresenter::Format(c.format, c.current, c.max, out);
    EXPECT_EQ(out, c.text) << c.format;
  }
}

class StorageHudTest : public ShovelFixture {
 protected:
  struct Counter {
    vl::UiText* text = nullptr;
    vl::UiImage* bar = nullptr;
    ResourceStorageFillingPresenter* presenter = nullptr;
  };
  // The HUD's counter, built in one construction pass as the scene builds it; not yet started.
  Counter MakeCounter() {
    scene().BeginConstruction();
    vl::GameObject& hud = scene().CreateGameObject("Counter");
    // A braced list is evaluated left to right, so the text and the image are on the object before
    // the presenter is added.
    Counter c{&hud.AddComponent<vl::UiText>(), &hud.AddComponent<vl::UiImage>(),
              &hud.AddComponent<ResourceStorageFillingPresenter>()};
    // Both references are set before the construction pass closes, and the presenter reads them
    // only after its staged start.
    c.presenter->_text = c.text;
    c.presenter->_progressVisualizer = c.bar;
    scene().EndConstruction();
    return c;
  }
};

TEST_F(StorageHudTest, TheCounterShowsFilledCellsOfTheCapacityOnceStarted) {
  LoadBox box = MakeLoadBox(10, 10, 3);
  MakeShovel(box);
  const Counter counter = MakeCounter();
  vl::UiText& text = *counter.text;
  vl::UiImage& bar = *counter.bar;
  ResourceStorageFillingPresenter& presenter = *counter.presenter;
  Step();
  FillBox(box, 12);
  Step();
  EXPECT_EQ(text.text, "") << "nothing before the staged start";

  presenter.AwakeAsync();
  presenter.StartAsync();
  Step();
  EXPECT_EQ(text.text, "12/50");
  // 12 filled of 50 open cells gives 12 / 50 = 0.24 of the bar.
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.24f);
  // Clear empties the bar alone; the text keeps its last count.
  presenter.Clear();
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.0f);
  EXPECT_EQ(text.text, "12/50");
  presenter.Hide();
  EXPECT_FALSE(bar.enabled());
  presenter.Show();
  EXPECT_TRUE(bar.enabled());
}

TEST_F(StorageHudTest, TheCounterShowsTheCellsOpenNowAfterAMagnetRaisedAndRestoredTheCapacity) {
  LoadBox box = MakeLoadBox(10, 10, 3);
  MakeShovel(box);
  const Counter counter = MakeCounter();
  vl::UiText& text = *counter.text;
  counter.presenter->AwakeAsync();
  counter.presenter->StartAsync();
  Step();
  EXPECT_EQ(text.text, "0/50");
  // The box has 10 x 10 x 3 = 300 cells, so a request for 2600 opens 300 and the counter shows
  // that number, not the requested one.
  box.storage->SetMaxCapacity(2600);  // a magnet: more than the box has
  Step(2);
  EXPECT_EQ(text.text, "0/300");
  FillBox(box, 120);
  // The load of 120 is already above the restored 50, so a counter that showed the requested
  // capacity would read "120/50".
  box.storage->SetMaxCapacity(50);  // the magnet ends; the cells it opened stay open
  Step(2);
  EXPECT_EQ(box.storage->GetCellsCount(), 300);
  EXPECT_EQ(text.text, "120/300") << "never more load than the capacity shown";
}

TEST_F(StorageHudTest, TheFullNoticeFollowsTheStorageEvents) {
  scene().BeginConstruction();
  vl::GameObject& notice = scene().CreateGameObject("Notice");
  vl::GameObject& root = scene().CreateGameObject("Full");
  // The root starts switched off and is a separate object from the notice, so it can only become
  // active through the notice reacting to the storage.
  root.SetActive(false);
  notice.AddComponent<FullNotification>()._root = &root;
  scene().EndConstruction();

  LoadBox box = MakeLoadBox(2, 2, 1);
  // Two of the 2 x 2 x 1 = 4 cells make the box full, so the two pieces below reach the limit
  // exactly.
  config().Lifting.MaxCapacity = 2;
  Step();
  FillBox(box, 2);
  EXPECT_TRUE(root.activeSelf());
  // The second cell must hold a piece here, since its inner object is dereferenced. One piece of
  // two remains, which ends the full state.
  box.transporter->RemoveResourceFromStorage(*box.grid->innerCells[1]->GetInnerObject());
  EXPECT_FALSE(root.activeSelf());

  // Only the notice is destroyed; the root lives on and can still be checked. It is inactive by
  // now, so a listener left behind would switch it on and fail the last check.
  scene().Destroy(notice);
  Step();
  // The event is raised by hand, so the box need not be filled again.
  EventManager::Invoke("Storage_Fulled");
  EXPECT_FALSE(root.activeSelf()) << "a destroyed notice no longer listens";
}

}  // namespace
}  // namespace game::testing
