// The sale's views and spots: the group price, the receipt, the flying income badge, the next-level gate
// and the first-full tutorial step.
#include "game/sale/sale_views.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player.h"
#include "game/economy/ui/counter_view.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/trigger_actions.h"
#include "game/sale/first_storage_filling_tutorial.h"
#include "game/sale/gui_income_view.h"
#include "game/sale/next_level_handle.h"
#include "game/sale/resource_sale_handle.h"
#include "game/toolkit/animator.h"
#include "sale_fixture.h"

namespace game::testing {
namespace {

// ============================================== Group price ================================================

struct GroupPriceCase {
  const char* name;
  bool showGroupPrice;
  std::vector<int> shown;  // after each of the three steps
};

class SaleGroupPrice : public SaleFixture, public ::testing::WithParamInterface<GroupPriceCase> {};

TEST_P(SaleGroupPrice, EachStepShowsItsSumOrItsFirstUnitsPrice) {
  const GroupPriceCase& c = GetParam();
  // Sold from the top: ten BLUE (6 coins), ten YELLOW (1), then the last five YELLOW.
  FillBox(15, ResourceType::YELLOW);
  // The blue units go in last and so lie on top: the first step sells ten of them for 60, the
  // second ten yellow for 10, the third the five left for 5. With showGroupPrice off the same
  // steps show 6, 1 and 1.
  FillBox(10, ResourceType::BLUE);
  ResourceSaleHandle& sale = MakeZone();
  scene().BeginConstruction();
  vl::GameObject& badge = scene().CreateGameObject("GroupPrice");
  auto& view = badge.AddComponent<GroupPriceView>();
  auto& presenter = badge.AddComponent<ResourceSaleZonePresenter>();
  presenter._handle = &sale;
  // Equal to the ten units of a step, so each full step completes a group and is shown on its own;
  // a larger value makes the presenter wait, as in the next test.
  presenter._groupSize = 10;
  presenter._showGroupPrice = c.showGroupPrice;
  presenter._groupPriceView = &view;
  scene().EndConstruction();
  Step();

  // Entering sells the first step within the call, so the price is checked without a Step; each
  // later wait of 1.01 s lets one more step run.
  sale.PlayerEntered();
  EXPECT_EQ(view.LastPrice(), c.shown[0]);
  StepSeconds(1.01);
  EXPECT_EQ(view.LastPrice(), c.shown[1]);
  StepSeconds(1.01);
  EXPECT_EQ(view.LastPrice(), c.shown[2]) << "the last, short step is shown as the vehicle is empty";
  StepSeconds(1.01);
  EXPECT_EQ(presenter._currentCount, 0);
}

INSTANTIATE_TEST_SUITE_P(SaleZone, SaleGroupPrice,
                         ::testing::Values(GroupPriceCase{"SumOfTheStep", true, {60, 10, 5}},
                                           GroupPriceCase{"FirstUnitOfTheStep", false, {6, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The group of 20 takes two steps of ten. The first leaves the badge hidden; the second completes
// the group and shows 10, the sum of that step alone and not the 20 of the whole group.
TEST_F(SaleFixture, AGroupPriceLargerThanAStepWaitsForAWholeGroup) {
  FillBox(45, ResourceType::YELLOW);
  ResourceSaleHandle& sale = MakeZone();
  scene().BeginConstruction();
  vl::GameObject& badge = scene().CreateGameObject("GroupPrice");
  auto& view = badge.AddComponent<GroupPriceView>();
  badge.SetActive(false);
  // The presenter sits on its own object because the badge starts inactive and is switched on by
  // the sale; on the badge it would be inactive too.
  auto& presenter = scene().CreateGameObject("Presenter").AddComponent<ResourceSaleZonePresenter>();
  presenter._handle = &sale;
  presenter._groupSize = 20;
  // _showGroupPrice keeps its default here, and the expected 10 shows that this means the sum: the
  // first yellow unit alone would give 1.
  presenter._groupPriceView = &view;
  scene().EndConstruction();
  Step();
  sale.PlayerEntered();
  EXPECT_FALSE(badge.activeSelf()) << "10 of 20 counted, 35 still carried";
  StepSeconds(1.01);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_EQ(view.LastPrice(), 10) << "the price of the step that completed the group";
}

// ============================================== Receipt ====================================================

TEST(PriceFieldView, WritesPrefixPriceAndCount) {
  struct Row {
    float price, count;
    const char* prefix;
    const char* text;
  };
  // Whole prices print without decimals and fractions keep theirs: 2.5 and 3 give "+ $2.5 x 3",
  // while 5 and 12 give "+ $5 x 12".
  const Row rows[] = {{5, 12, "+ $", "+ $5 x 12"}, {2.5f, 3, "+ $", "+ $2.5 x 3"}, {0, 0, "", "0 x 0"}};
  for (const Row& r : rows) {
    vl::UiText text;
    PriceFieldView view;
    view._text = &text;
    view._currencyPrefix = r.prefix;
    view.Init(r.price, r.count, glm::vec4(1.0f));
    EXPECT_EQ(text.text, r.text);
  }
}

TEST_F(SaleFixture, TheReceiptMakesLinesFromItsTemplateAndHideRemovesThem) {
  scene().BeginConstruction();
  vl::GameObject& panel = scene().CreateGameObject("Receipt");
  auto& check = panel.AddComponent<CheckPriceView>();
  vl::GameObject& root = scene().CreateGameObject("Root", &panel.transform());
  root.SetActive(false);
  vl::GameObject& content = scene().CreateGameObject("Content", &root.transform());
  auto& totalText = root.AddComponent<vl::UiText>();
  auto& total = root.AddComponent<CounterView>();
  total._text = &totalText;
  check._root = &root;
  check._contentRoot = &content;
  check._fullPriceCounter = &total;
  check._fieldTemplate.path = "Templates/PriceLine.json";
  scene().EndConstruction();

  PriceFieldView* first = check.AddField(6, 10, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
  PriceFieldView* second = check.AddField(1, 5, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->_text->text, "+ $6 x 10");
  EXPECT_EQ(first->_optional.colorTarget->color, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
  EXPECT_EQ(content.transform().childCount(), 2u);
  // The total is passed in ready-made, here 6 x 10 + 1 x 5 = 65. Target is the number the counter
  // is heading for, so it can be checked without waiting for the shown one.
  check.UpdatePrice(65);
  EXPECT_TRUE(root.activeSelf());
  EXPECT_EQ(total.Target(), 65);

  check.Hide();
  Step();
  EXPECT_FALSE(root.activeSelf());
  EXPECT_TRUE(check._fields.empty());
  EXPECT_EQ(content.transform().childCount(), 0u);

  // A template without a PriceFieldView gives null and a log line, and the object made from it
  // must not stay behind: after a frame the content has no children.
  check._fieldTemplate.path = "Templates/NotALine.json";
  vl::LogCapture log;
  EXPECT_EQ(check.AddField(1, 1, glm::vec4(1.0f)), nullptr);
  EXPECT_TRUE(log.Contains(
      "Receipt: CheckPriceView's line template 'Templates/NotALine.json' makes no PriceFieldView"));
  Step();
  EXPECT_EQ(content.transform().childCount(), 0u);
}

// ============================================== Flying income badge ========================================

TEST_F(SaleFixture, TheIncomeBadgePlaysFliesAndComesBack) {
  scene().BeginConstruction();
  vl::GameObject& badge = scene().CreateGameObject("Badge");
  auto& rect = badge.AddComponent<vl::UiRect>();
  rect.anchoredPosition = glm::vec2(10.0f, 20.0f);
  auto& animator = badge.AddComponent<Animator>();
  auto& income = badge.AddComponent<GuiIncomeView>();
  income.animator = &animator;
  vl::GameObject& counterObject = scene().CreateGameObject("Counter");
  auto& target = counterObject.AddComponent<vl::UiRect>();
  target.anchoredPosition = glm::vec2(300.0f, -40.0f);
  scene().EndConstruction();
  EXPECT_EQ(income.initAnchoredPos, glm::vec2(10.0f, 20.0f));

  int completed = 0;
  income.animationOnCompleteAction = [&completed] { ++completed; };
  income.PlayIncomeAnimation();
  EXPECT_TRUE(animator.IsInState(GuiIncomeView::kIdleState));
  // The action is due between 0.9 and 1.1 s after the start. The further 1.2 s are longer than one
  // whole play, so an action that ran again would be counted.
  StepSeconds(0.9);
  EXPECT_EQ(completed, 0);
  StepSeconds(0.2);
  EXPECT_EQ(completed, 1);
  StepSeconds(1.2);
  EXPECT_EQ(completed, 1) << "the action runs once and is forgotten";

  int arrived = 0;
  income.SendToRectTransform(target, [&arrived] { ++arrived; });
  // Adding 100 instead of 1 tells the callbacks apart: arrived would reach 100 or more if the
  // second request replaced the first or ran after it.
  income.SendToRectTransform(target, [&arrived] { arrived += 100; });  // a flight is under way: ignored
  StepSeconds(0.5);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(rect.anchoredPosition.x, 300.0f, 1e-3);
  EXPECT_NEAR(rect.anchoredPosition.y, -40.0f, 1e-3);

  vl::LogCapture log;
  // False asks for an animated return, which is refused with a log line; true puts the badge back
  // within the call, so no Step is needed before the check.
  income.ReturnToInitPos(false);
  EXPECT_TRUE(log.Contains("Badge: GuiIncomeView cannot return to its position animated"));
  income.ReturnToInitPos(true);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(10.0f, 20.0f));
}

TEST_F(SaleFixture, TheIncomeBadgeSitsOnTheScreenPointOfAWorldPoint) {
  scene().BeginConstruction();
  scene().CreateGameObject("Camera").AddComponent<vl::Camera>();  // at the origin, looking along +Z
  vl::GameObject& badge = scene().CreateGameObject("Badge");
  auto& rect = badge.AddComponent<vl::UiRect>();
  auto& income = badge.AddComponent<GuiIncomeView>();
  scene().EndConstruction();
  income.AnchorToWorldPos(glm::vec3(0.0f, 0.0f, 10.0f));
  EXPECT_NEAR(rect.anchoredPosition.x, 0.0f, 0.5f) << "straight ahead is the middle of the screen";
  EXPECT_NEAR(rect.anchoredPosition.y, 0.0f, 0.5f);
  // Only the size of the x offset is checked, which leaves open on which side of the screen +X
  // appears; for y the sign matters.
  income.AnchorToWorldPos(glm::vec3(2.0f, 1.0f, 10.0f));
  EXPECT_GT(std::abs(rect.anchoredPosition.x), 10.0f);
  EXPECT_LT(rect.anchoredPosition.y, 0.0f) << "above the middle, y down";
  const glm::vec2 before = rect.anchoredPosition;
  // Projecting a point behind the camera would give a mirrored position, so the badge keeps its
  // last one.
  income.AnchorToWorldPos(glm::vec3(0.0f, 0.0f, -10.0f));
  EXPECT_EQ(rect.anchoredPosition, before) << "a point behind the camera moves nothing";
}

// ============================================== Next-level gate ============================================

class NextLevelGate : public SaleFixture {
 protected:
  // The panel component sits on the outer object, which stays active, while only the inner root is
  // hidden and shown. The gate gets no reference to the panel, yet the tests expect it to open it.
  NextLevelGate() {
    scene().BeginConstruction();
    vl::GameObject& hud = scene().CreateGameObject("NextLevelPanel");
    panel = &hud.AddComponent<NextLevelPanel>();
    panelRoot = &scene().CreateGameObject("Panel", &hud.transform());
    panelRoot->SetActive(false);
    go = &scene().CreateGameObject("Go", &panelRoot->transform());
    locked = &scene().CreateGameObject("Locked", &panelRoot->transform());
    button = &go->AddComponent<vl::UiButton>();
    // Two actions switch the same Go object: showGo keeps its default value, hideGo sets false.
    // BoolAction picks one of them by its flag, so Go follows whether the level can be left.
    auto& showGo = hud.AddComponent<SetActiveAction>();
    showGo._object = go;
    auto& hideGo = hud.AddComponent<SetActiveAction>();
    hideGo._object = go;
    hideGo._value = false;
    action = &hud.AddComponent<BoolAction>();
    action->_enabledAction = &showGo;
    action->_disabledAction = &hideGo;
    panel->_root = panelRoot;
    panel->_availableAction = action;
    panel->_nextLevelButton = button;
    vl::GameObject& gate = scene().CreateGameObject("Gate");
    handle = &gate.AddComponent<NextLevelHandle>();
    auto& arrived = gate.AddComponent<CustomVoidSender>();
    arrived._eventName = EventKey("Gate_Arrived");
    handle->_activationEventSender = &arrived;
    scene().EndConstruction();
    RecordBus({"Gate_Arrived"});
  }
  // The tests hand this collider straight to the trigger methods, so no physics frame is needed.
  // The vehicle must have a collider, as the pointer is not checked.
  vl::Collider& VehicleCollider() { return *vehicle->GetComponent<vl::Collider>(); }

  NextLevelPanel* panel = nullptr;
  vl::GameObject* panelRoot = nullptr;
  vl::GameObject* go = nullptr;
  vl::GameObject* locked = nullptr;
  vl::UiButton* button = nullptr;
  BoolAction* action = nullptr;
  NextLevelHandle* handle = nullptr;
};

// A gate that was given no state counts as closed: the panel still opens and the arrival is still
// sent, but Go stays hidden. After SetState(true) the next entry shows it.
TEST_F(NextLevelGate, ThePanelShowsWhetherTheLevelCanBeLeft) {
  handle->OnTriggerEnter(VehicleCollider());
  EXPECT_TRUE(panel->IsShown());
  EXPECT_FALSE(action->LastFlag);
  EXPECT_FALSE(go->activeSelf()) << "no step reached yet: no way on";
  EXPECT_EQ(BusCount("Gate_Arrived"), 1);
  handle->OnTriggerExit(VehicleCollider());
  EXPECT_FALSE(panel->IsShown());

  handle->SetState(true);
  handle->OnTriggerEnter(VehicleCollider());
  EXPECT_TRUE(action->LastFlag);
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(NextLevelGate, TheButtonHidesThePanelAndAsksForTheNextLevel) {
  handle->SetState(true);
  handle->OnTriggerEnter(VehicleCollider());
  vl::LogCapture log;
  // There is no GameLogic in the scene, so the log line shows that the click got as far as asking
  // for the next level. The panel is hidden all the same.
  EXPECT_TRUE(button->Click());
  EXPECT_FALSE(panel->IsShown());
  EXPECT_TRUE(log.Contains("NextLevelPanel: NextLevelPanel finds no GameLogic for the next level"));
}

// ============================================== First full load box ========================================

TEST_F(SaleFixture, TheFirstFullLoadAfterDiggingRunsTheTutorialStepOnce) {
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject("Tutorial");
  auto& step = object.AddComponent<FirstStorageFillingTutorial>();
  auto& command = object.AddComponent<CustomVoidSender>();
  command._eventName = EventKey("Tutorial_FirstFull");
  step._command = &command;
  scene().EndConstruction();
  RecordBus({"Tutorial_FirstFull"});

  // A full box alone is not enough: the step also waits until something has been dug, and a
  // RemovedCellsCount of 1 suffices.
  FillBox(50);
  Step(3);
  EXPECT_EQ(BusCount("Tutorial_FirstFull"), 0) << "full, but nothing dug yet";
  player->RemovedCellsCount = 1;
  Step(3);
  EXPECT_EQ(BusCount("Tutorial_FirstFull"), 1);
  EXPECT_TRUE(step._isNotFirstFull);
  Step(3);
  EXPECT_EQ(BusCount("Tutorial_FirstFull"), 1);
  // The flag set by the first run stops the automatic check while the box stays full. A direct
  // call passes it by, so the guard does not cover OnFirstFulled itself.
  step.OnFirstFulled();
  EXPECT_EQ(BusCount("Tutorial_FirstFull"), 2) << "called directly it always runs";
}

}  // namespace
}  // namespace game::testing
