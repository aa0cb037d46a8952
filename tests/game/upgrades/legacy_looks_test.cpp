// The older skin list of the vehicle and the looks that open with play: lock flags read with their start
// value until stored, the selection going round the list and worn only when open, and the chosen look kept
// by its ID, never a locked one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/storage/preferences_store.h"
#include "game/ground/player_stats.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/legacy_skins.h"
#include "game/upgrades/unlockable_visuals.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// Checks the older skin list and the looks against an in-memory preferences store, which the
// fixture provides to the engine so that the tested code and the assertions work on the same keys.
// The tests seed the store, fill containers or components, drive them, and then compare their
// state with what was kept. The order of teardown matters: the scenes are unloaded first, the
// store is withdrawn next, and the member is freed only after that.
class LegacyLooks : public vl::testing::EngineFixture {
 protected:
  LegacyLooks() : store(vl::PreferencesStore::OpenInMemory()) { engine.Provide<vl::PreferencesStore>(store.get()); }
  ~LegacyLooks() override {
    engine.scenes().UnloadAll();
    engine.Provide<vl::PreferencesStore>(nullptr);
  }
  std::unique_ptr<vl::PreferencesStore> store;
};

TEST_F(LegacyLooks, ASkinContainersLockFlagIsItsStartValueUntilStored) {
  struct Case {
    bool startLocked;
    const char* stored;  // nullptr: nothing stored
    bool locked;
  };
  // The cases pair each start value with no stored flag and with the opposite stored flag, so a
  // stored value has to win in both directions.
  for (const Case c : {Case{true, nullptr, true}, Case{true, "False", false}, Case{false, nullptr, false},
                       Case{false, "True", true}}) {
    SCOPED_TRACE(std::string(c.startLocked ? "start locked, " : "start open, ") + (c.stored ? c.stored : "-"));
    // The cases share one store. Without this, the "False" of the second case would still be there
    // for the third, which would then pass without testing the start value.
    store->DeleteAll();
    SkinContainer skin;
    skin.ID = 14;
    skin.isStartLocked = c.startLocked;
    // The key is the prefix followed by the skin's ID, and the flag is kept as the text "True" or
    // "False", not as a number.
    if (c.stored) store->SetString("SKIN_LOCKED_14", c.stored);
    EXPECT_EQ(skin.IsLocked(), c.locked);
  }
}

TEST_F(LegacyLooks, PlayerSkinsGoRoundTheListShowingEachAndWearingOnlyTheOpenOnes) {
  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
  auto& skins = vehicle.AddComponent<PlayerSkins>();
  const int ids[] = {7, 9, 12};
  std::vector<vl::MeshRenderer*> bodies;
  for (int i = 0; i < 3; ++i) {
    vl::GameObject& part = scene().CreateGameObject("Body", &vehicle.transform());
    bodies.push_back(&part.AddComponent<vl::MeshRenderer>());
    SkinContainer skin;
    skin.ID = ids[i];
    skin.isStartLocked = i == 2;  // the last one is bought
    // Red grows by 0.1 from skin to skin (0.1, 0.2, 0.3), so the colour read later tells which
    // container was applied.
    skin.skinPack.push_back({&part, bodies.back(), glm::vec4(0.1f * static_cast<float>(i + 1), 0, 0, 1)});
    skins.containers.push_back(skin);
    skins.allDeactivateObjects.push_back(&part);
  }
  // Writes one digit per body in list order: "010" means that only the second body's own active
  // flag is on.
  const auto shown = [&] {
    std::string on;
    for (const vl::MeshRenderer* body : bodies) on += body->gameObject().activeSelf() ? '1' : '0';
    return on;
  };
  // ID 9 stands at index 1, so Start has to turn the stored ID into a position; no ID here equals
  // its own index.
  store->SetInt(GlobalParameters::kSkinIdKey, 9);
  skins.Start();
  EXPECT_EQ(skins.selectedIndex, 1) << "the worn skin is selected";
  EXPECT_EQ(shown(), "010");
  EXPECT_FLOAT_EQ(bodies[1]->color.r, 0.2f) << "its part takes the part's look";

  skins.NextSkin();  // to the locked one: a preview
  EXPECT_EQ(shown(), "001");
  EXPECT_EQ(GlobalParameters::SkinID(), 9) << "a locked skin is not worn";
  // Index 2 wraps to 0. Skin 7 is open, so it is worn at once and replaces the 9 that the preview
  // of skin 12 had left alone.
  skins.NextSkin();  // round to the first
  EXPECT_EQ(skins.selectedIndex, 0);
  EXPECT_EQ(GlobalParameters::SkinID(), 7);
  skins.PreviousSkin();
  EXPECT_EQ(skins.selectedIndex, 2) << "back round the other way";
  // The index is passed by reference: with -1 the call picks the selected skin and writes its
  // position, 2, back. The later call then asks for that position directly.
  int index = -1;
  ASSERT_NE(skins.GetSkinData(index), nullptr);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(skins.GetSkinData(index)->ID, 12);

  store->SetInt(GlobalParameters::kSkinIdKey, 404);  // worn skin gone from the list
  // An ID that matches nothing falls back to the first skin, which is also worn, so 404 does not
  // remain as the worn ID.
  skins.Start();
  EXPECT_EQ(skins.selectedIndex, 0);
  EXPECT_EQ(GlobalParameters::SkinID(), 7);
}

TEST_F(LegacyLooks, TheChosenLookIsKeptByItsIdAndIsNeverALockedOne) {
  scene().BeginConstruction();
  vl::GameObject& holder = scene().CreateGameObject("Looks");
  auto& handler = holder.AddComponent<VisualChangeHandler>();
  for (const auto& [id, locked] : {std::pair{"Sand", false}, std::pair{"Coral", true}, std::pair{"Night", true}}) {
    UnlockableVisualData look;
    look.ID = id;
    look.IsLockedAtStart = locked;
    handler.Visuals.push_back(look);
  }
  // The looks and this value have to be in place before EndConstruction, because the handler has
  // already made its choice when the next assertion reads it.
  store->SetString("Selected_Visual_ID", "Night");  // stored, but still locked
  scene().EndConstruction();
  ASSERT_NE(handler.Selected, nullptr);
  EXPECT_EQ(handler.Selected->ID, "Sand") << "the first open look";
  ASSERT_EQ(handler.AvailableVisuals.size(), 1u);

  std::vector<std::string> heard;
  // Added after the first choice, so the list holds only what follows: nothing for the refused
  // Coral, then one entry for its opening and one for the return to Sand.
  handler.SelectedChanged.Add(Callback<void(const UnlockableVisualData&)>(
      [&heard](const UnlockableVisualData& look) { heard.push_back(look.ID); }));
  handler.SetSelected(handler.Visuals[1]);
  EXPECT_EQ(handler.Selected->ID, "Sand") << "a locked look cannot be chosen";
  handler.Unlock(handler.Visuals[1]);
  EXPECT_EQ(handler.Selected->ID, "Coral") << "opening a look chooses it";
  EXPECT_EQ(store->GetString("Coral_locked"), "False");
  EXPECT_EQ(store->GetString("Selected_Visual_ID"), "Coral");
  EXPECT_EQ(handler.AvailableVisuals.size(), 2u);
  handler.SetSelected(handler.Visuals[0]);
  EXPECT_EQ(heard, (std::vector<std::string>{"Coral", "Sand"}));

  UnlockableVisualData& night = handler.Visuals[2];
  EXPECT_EQ(night.Progress(), 0);
  // Progress has a key of its own for each look, and setting it does not make Night the look being
  // worked toward.
  night.SetProgress(3);
  EXPECT_EQ(store->GetInt("PROGRESS_SELECTED_Night"), 3);
  EXPECT_EQ(UnlockableVisualData::CurrentSelectedID(), "-1") << "none worked toward at first";
}

}  // namespace
}  // namespace game
