// Skins and visual variants: selection, its persistence in the "SKINS" record, the clamping of stored
// selections that name nothing, and the scene objects that follow the selection.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/core/game_object.h"
#include "game/economy/skins_manager.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/skins.h"

namespace game::testing {
namespace {

using Skins = EconomyTest;

// Selecting has to update the stored record, the getters and the listeners together. Opening a
// skin changes the record but announces nothing.
TEST_F(Skins, ASelectionIsStoredWithTheRecordAndAnnouncedWithTheSkinShown) {
  std::vector<std::string> shown;
  // Kept in a variable because the same callback is needed for Remove at the end. It refers to the
  // local vector and must not stay registered after the test.
  auto listener = Callback<void(const std::string&)>([&shown](const std::string& skin) { shown.push_back(skin); });
  SkinsManager::SelectedSkinChange().Add(listener);
  SkinsManager::OpenSkin(2);
  SkinsManager::SetSelectedSkinIndex(2);
  EXPECT_EQ(store->GetString("SKINS"), R"({"OpenedIndexes":[0,2],"NextItemProgress":0.0,"SelectedIndex":2})");
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);
  EXPECT_EQ(SkinsManager::ShownSkin(), "Tiger");

  SkinsManager::SetSelectedSkinIndex(7);  // no such skin: refused
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);
  // One entry proves that neither OpenSkin nor the refused index 7 reached the listener.
  EXPECT_EQ(shown, (std::vector<std::string>{"Tiger"}));
  SkinsManager::SelectedSkinChange().Remove(listener);
}

// Writes the stored values directly, past the managers' setters, so the getters have to handle
// whatever the store holds when they are called.
TEST_F(Skins, StoredSelectionsThatNameNothingAreReadAsTheStartOnes) {
  struct Case {
    int storedSkin;
    int storedVisual;
    int skin;
    const char* visual;
  };
  // Too high (9, 5) and negative (-3, -1) both fall back to skin 0 and "Summer". The first row
  // keeps skin 1 although only 0 is listed as open, so the limit is whether the skin exists, not
  // whether it is open.
  for (const Case c : {Case{1, 1, 1, "Winter"}, Case{9, 5, 0, "Summer"}, Case{-3, -1, 0, "Summer"}}) {
    SCOPED_TRACE(c.storedSkin);
    store->SetString("SKINS", R"({"OpenedIndexes":[0],"NextItemProgress":0.0,"SelectedIndex":)" +
                                  std::to_string(c.storedSkin) + "}");
    store->SetInt(VisualManager::kPrefsKey, c.storedVisual);
    EXPECT_EQ(SkinsManager::SelectedSkinIndex(), c.skin);
    EXPECT_EQ(VisualManager::SelectedVisual(), c.visual);
  }
}

// The shown skin depends on two selections, the skin and the visual variant, so a variant change
// alters it while the skin index stays at 0.
TEST_F(Skins, VisualVariantsCycleAndAnUnknownOneIsRefused) {
  // Without a stored value the first variant is used, and the cycle below starts from there.
  store->DeleteKey(VisualManager::kPrefsKey);
  EXPECT_EQ(VisualManager::SelectedVisual(), "Summer") << "the start variant";
  VisualManager::NextVisual();
  EXPECT_EQ(VisualManager::SelectedVisual(), "Winter");
  EXPECT_EQ(SkinsManager::ShownSkin(), "ClassicSnow") << "skin 0 in the winter look";
  VisualManager::NextVisual();
  EXPECT_EQ(VisualManager::SelectedVisual(), "Summer") << "wraps to the first";
  EXPECT_FALSE(VisualManager::SetSelectedVisual("Autumn"));
  EXPECT_EQ(VisualManager::SelectedVisual(), "Summer");
}

TEST_F(Skins, SceneObjectsOfASkinShowOnlyWhileItIsWorn) {
  scene().BeginConstruction();
  vl::GameObject& classic = scene().CreateGameObject("Classic");
  // The skin name is set before EndConstruction, so the variant already knows its skin when
  // construction ends.
  classic.AddComponent<SkinVariant>()._attachedSkin = "Classic";
  vl::GameObject& racer = scene().CreateGameObject("Racer");
  racer.AddComponent<SkinVariant>()._attachedSkin = "Racer";
  scene().EndConstruction();
  EXPECT_TRUE(classic.activeSelf());
  EXPECT_FALSE(racer.activeSelf());

  SkinSelect select;
  select.Skin = "Racer";
  // The Racer object is inactive at this point, so the change has to take effect on hidden objects
  // as well. The skin was not opened first, and selecting it works all the same.
  select.Select();
  EXPECT_TRUE(select.IsSelected());
  EXPECT_FALSE(classic.activeSelf());
  EXPECT_TRUE(racer.activeSelf());
}

TEST_F(Skins, TheRareSkinAndTheBalloonAreShownOnceGivenAndStayOnTheNextVehicle) {
  // Builds a vehicle with both parts as children and hands them back through the two references,
  // so a second call makes the same variables point at the new vehicle's parts.
  const auto makeVehicle = [this](vl::GameObject*& skin2, vl::GameObject*& balloon) {
    scene().BeginConstruction();
    vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
    skin2 = &scene().CreateGameObject("Skin2", &vehicle.transform());
    balloon = &scene().CreateGameObject("Balloon2", &vehicle.transform());
    auto& changer = vehicle.AddComponent<PlayerSkinChanger>();
    changer.skin2Trans = skin2;
    changer.balloon2Trans = balloon;
    scene().EndConstruction();
  };
  vl::GameObject* skin2 = nullptr;
  vl::GameObject* balloon = nullptr;
  makeVehicle(skin2, balloon);
  EXPECT_FALSE(skin2->activeSelf());
  EXPECT_FALSE(balloon->activeSelf());
  // The vehicle already in the scene has to react at once, and the stored flag carries the skin
  // over to the next one.
  UnlockRareSkinReward().TakeReward();
  EXPECT_TRUE(skin2->activeSelf());
  EXPECT_FALSE(balloon->activeSelf());
  EXPECT_EQ(store->GetInt("skin2Visual", 0), 1);

  makeVehicle(skin2, balloon);
  EXPECT_TRUE(skin2->activeSelf()) << "kept for the next level's vehicle";
}

}  // namespace
}  // namespace game::testing
