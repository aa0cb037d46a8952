// The level's sand sources: the shadow layers under a sand plane, piles dropping units into the load box,
// stack zones taking turns between their piles (and tied to a zone plot), dunes shrinking under a push, and
// breakable objects breaking once.
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/epsilon.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/sand_dunes.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/sand_particles.h"
#include "game/ground/player_config.h"
#include "game/ground/sound_player.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/zone_locker.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// The shovel fixture's vehicle and load box, over tests/fixtures/sources (the shovel data plus the game
// configuration and a break effect).
class SourcesTest : public ShovelFixture {
 protected:
  // Runs after the ShovelFixture constructor, so the root set here replaces one set there. Without
  // VL_FIXTURES the path is relative, and the tests must then run from the folder that holds
  // tests/fixtures.
  SourcesTest() {
    const char* fixtures = std::getenv("VL_FIXTURES");
    vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") /
                                        "sources");
  }

  // A load box of `capacity` usable cells with `filled` of them taken, on the fixture's vehicle.
  LoadBox MakeVehicle(int capacity, int filled) {
    // Has to be set before the Step below, in which the storage unlocks its cells. Filling comes
    // after that step for the same reason.
    config().Lifting.MaxCapacity = capacity;
    LoadBox box = MakeLoadBox(10, 10, 3);
    MakeShovel(box);
    Step();  // the storage unlocks its cells
    FillBox(box, filled);
    return box;
  }

  // A pile holding `stock`, whose building lowers the stock by one per unit taken and logs the pile's tag.
  CollectableSandStack& MakePile(int stock, int tag, std::vector<int>* taken = nullptr) {
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject("Pile" + std::to_string(tag));
    auto& pile = object.AddComponent<CollectableSandStack>();
    scene().EndConstruction();
    pile.fullParticlesCount = stock;
    // The pile leaves its stock to this callback, so replacing it means the stock no longer goes
    // down. It holds a reference to the pile and the raw `taken` pointer, and both must outlive
    // any drop.
    pile.SetOnReduceAction([&pile, tag, taken] {
      --pile.fullParticlesCount;
      if (taken) taken->push_back(tag);
    });
    return pile;
  }

  CollectableSandStacksManager& MakeZone(const std::vector<CollectableSandStack*>& piles,
                                         const std::string& name = "StackZone") {
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject(name, &level->transform());
    auto& zone = object.AddComponent<CollectableSandStacksManager>();
    // Added before EndConstruction, so the zone wakes with its list filled. The piles do not
    // become children of the zone: destroying the zone leaves them in the scene.
    for (CollectableSandStack* p : piles) zone.insideSandStacks.emplace_back(p);
    scene().EndConstruction();
    return zone;
  }

  // Turns seconds into fixed steps of 0.02 s, rounded to the nearest: 3.5 s gives 175 steps, and
  // 1/60 s gives 0.83, which becomes one whole step.
  void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }
};

// ---- Shadow layers ------------------------------------------------------------------------------------

TEST_F(SourcesTest, ShadowLayersDarkenByTheAmountPerLayerAndFollowThePlaneColour) {
  // The length of `layers` also sets how many layers are built for the case, so adding an expected
  // colour adds a layer.
  struct Case {
    const char* what;
    glm::vec4 plane;
    float amount;
    bool gradient;
    std::vector<glm::vec4> layers;
  };
  // Layer i is the plane's red, green and blue less i times the amount, so the first layer matches
  // the plane. With 0.8 and 0.06 the third layer has red 0.8 - 2 * 0.06 = 0.68.
  const Case cases[] = {
      {"three layers, the default amount",
       {0.8f, 0.7f, 0.5f, 1.0f},
       0.06f,
       true,
       {{0.8f, 0.7f, 0.5f, 1.0f}, {0.74f, 0.64f, 0.44f, 1.0f}, {0.68f, 0.58f, 0.38f, 1.0f}}},
      {"alpha is kept",
       {1.0f, 1.0f, 1.0f, 0.5f},
       0.12f,
       true,
       {{1, 1, 1, 0.5f}, {0.88f, 0.88f, 0.88f, 0.5f}}},
      {"gradient off: every layer as the plane",
       {0.8f, 0.7f, 0.5f, 1.0f},
       0.06f,
       false,
       {{0.8f, 0.7f, 0.5f, 1.0f}, {0.8f, 0.7f, 0.5f, 1.0f}, {0.8f, 0.7f, 0.5f, 1.0f}}},
  };
  for (const Case& c : cases) {
    scene().BeginConstruction();
    vl::GameObject& surface = scene().CreateGameObject(std::string("Surface ") + c.what);
    auto& painted = surface.AddComponent<vl::PaintableRenderer>();
    painted.color = c.plane;
    vl::GameObject& holder = scene().CreateGameObject("Shadows", &surface.transform());
    std::vector<vl::MeshRenderer*> layers;
    for (size_t i = 0; i < c.layers.size(); ++i)
      layers.push_back(&scene()
                            .CreateGameObject("Layer" + std::to_string(i), &holder.transform())
                            .AddComponent<vl::MeshRenderer>());
    auto& shadows = surface.AddComponent<PaintableResourcePlaneShadowsBase>();
    // The link and the two settings go in before EndConstruction, because the layers are collected
    // and coloured in the Start that the next step runs.
    shadows.shadowPlanesHolderTrans = &holder;
    shadows.darkerColorAmount = c.amount;
    shadows.isNeedMakeInnerPlanesGradientDarker = c.gradient;
    scene().EndConstruction();
    Step();  // Start takes the layers and copies

    ASSERT_EQ(shadows.innerMeshRenderers.size(), c.layers.size()) << c.what;
    // Compared with a tolerance, since repeated float subtraction does not land exactly on the
    // decimal values in the table.
    for (size_t i = 0; i < c.layers.size(); ++i)
      EXPECT_TRUE(glm::all(glm::epsilonEqual(layers[i]->color, c.layers[i], 1e-5f)))
          << c.what << ", layer " << i;

    // A recoloured plane: the next copy (after a decal) carries the new colour down.
    painted.color = {0.5f, 0.5f, 0.5f, 1.0f};
    shadows.CopyTextureToInnerPlanes();
    // The last layer is the darkest, so it shows whether the whole offset was worked out again
    // from the new colour. Three layers at 0.06 and two at 0.12 both give 0.5 - 0.12 = 0.38; with
    // the gradient off it stays at 0.5.
    const float last = c.gradient ? 0.5f - c.amount * static_cast<float>(c.layers.size() - 1) : 0.5f;
    EXPECT_NEAR(layers.back()->color.r, last, 1e-5f) << c.what;
  }
}

// ---- Piles --------------------------------------------------------------------------------------------

TEST_F(SourcesTest, APileDropsNoMoreThanItHoldsNorThanTheLoadBoxHasRoomFor) {
  // For an active pile, `dropped` is the smallest of the stock, the number asked for and the free
  // places, which are capacity less filled less reserved. With 49 of 50 filled, one unit fits;
  // with that place also reserved, 50 - 49 - 1 = 0 and nothing drops.
  struct Case {
    const char* what;
    int stock;
    int asked;
    int capacity;
    int filled;
    int reserved;  // places already held for units on their way
    bool active;
    int dropped;
  };
  const Case cases[] = {
      {"a pile of 2 asked for 3", 2, 3, 50, 0, 0, true, 2},
      {"one free place", 10, 3, 50, 49, 0, true, 1},
      {"a full box", 10, 3, 50, 50, 0, true, 0},
      {"the free place is reserved", 10, 3, 50, 49, 1, true, 0},
      {"an empty pile", 0, 3, 50, 0, 0, true, 0},
      {"a hidden pile", 10, 3, 50, 0, 0, false, 0},
      {"plenty of both", 10, 3, 50, 0, 0, true, 3},
  };
  for (const Case& c : cases) {
    LoadBox box = MakeVehicle(c.capacity, c.filled);
    // Set directly on the storage after filling, to imitate units from elsewhere that are still on
    // their way.
    box.storage->reservedPlaces = c.reserved;
    CollectableSandStack& pile = MakePile(c.stock, 0);
    pile.gameObject().SetActive(c.active);
    int reduced = 0;
    // Replaces the callback from MakePile, so the stock does not go down during the call. The pile
    // of 2 asked for 3 must therefore limit itself by the stock it holds and not rely on the
    // callback to stop it.
    pile.SetOnReduceAction([&] { ++reduced; });

    EXPECT_EQ(pile.SpawnParticlesToPlayer(c.asked), c.dropped) << c.what;
    EXPECT_EQ(reduced, c.dropped) << c.what << ": the building hears of every unit taken";
    // No step runs between the drop and these checks: a unit counts as filling its cell at once,
    // even while it is still flying in.
    EXPECT_EQ(box.storage->GetFilledCellsCount(), c.filled + c.dropped) << c.what;
    EXPECT_EQ(box.storage->reservedPlaces, c.reserved) << c.what << ": each unit's reservation is released";
    EXPECT_EQ(box.transporter->FlyingCount(), c.dropped) << c.what << ": units fly in";
    // The next case builds its own box and pile, so both are removed here and the step lets the
    // removal take place.
    scene().Destroy(*box.object);
    scene().Destroy(pile.gameObject());
    Step();
  }
}

TEST_F(SourcesTest, APileWithoutABuildingStillDropsAndShowsItsStockWithItsPieces) {
  MakeVehicle(50, 0);
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject("Pile");
  vl::GameObject& holder = scene().CreateGameObject("Pieces", &object.transform());
  for (int i = 0; i < 4; ++i) scene().CreateGameObject("Piece" + std::to_string(i), &holder.transform());
  auto& pile = object.AddComponent<CollectableSandStack>();
  pile.particlesHolderTrans = &holder;
  scene().EndConstruction();
  Step();
  EXPECT_EQ(pile.GetVisualFilledParticlesCount(), 0) << "an empty pile shows nothing";

  struct Shown {
    int stock;
    int visible;
    bool full;
  };
  // Visible pieces are the stock limited to the 4 that exist, and the pile counts as full from 4
  // up: a stock of 9 still shows 4. The row with 0 comes last, so pieces already shown have to be
  // hidden again.
  for (const Shown& s : {Shown{2, 2, false}, Shown{4, 4, true}, Shown{9, 4, true}, Shown{0, 0, false}}) {
    pile.SetFullParticlesCount(s.stock);
    Step();
    EXPECT_EQ(pile.GetVisualFilledParticlesCount(), s.visible) << "stock " << s.stock;
    EXPECT_EQ(pile.GetIsVisualFull(), s.full) << "stock " << s.stock;
    EXPECT_TRUE(holder.transform().children()[0]->gameObject().activeSelf() == (s.visible > 0))
        << "the first pieces show first, stock " << s.stock;
  }

  pile.SetFullParticlesCount(5);
  EXPECT_EQ(pile.SpawnParticlesToPlayer(3), 3) << "no callback set: units still go";
}

// ---- Stack zones ---------------------------------------------------------------------------------------

TEST_F(SourcesTest, AZoneTakesTurnsBetweenItsActivePilesUntilTheyAreEmpty) {
  LoadBox box = MakeVehicle(100, 0);
  std::vector<int> taken;
  CollectableSandStack& a = MakePile(9, 0, &taken);
  CollectableSandStack& b = MakePile(9, 1, &taken);
  CollectableSandStack& hidden = MakePile(9, 9, &taken);
  CollectableSandStack& c = MakePile(9, 2, &taken);
  // Placed third of four in the zone's list, so the turn has to pass over it and go on to the pile
  // after it. Its tag 9 would appear in `taken` if it dropped anything.
  hidden.gameObject().SetActive(false);
  CollectableSandStacksManager& zone = MakeZone({&a, &b, &hidden, &c});
  Step();
  zone.SetIsPlayerInside(true);
  Seconds(3.5);  // 9 ticks at the period set by the first pile, 1 s / 3

  // Three units a tick, the piles in list order, the hidden one skipped.
  const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1,
                                     1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_EQ(taken, expected);
  // Three active piles of 9 make 27 units, which at three a tick is nine ticks, or 3 s at a period
  // of 1/3 s. The half second left over lets the zone see that nothing remains.
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 27);
  EXPECT_EQ(hidden.fullParticlesCount, 9);
  EXPECT_FALSE(zone.isDropStarted) << "the drop ends once every pile is empty";
}

TEST_F(SourcesTest, ASinglePileOfThirtyEmptiesInAboutOneSecond) {
  LoadBox box = MakeVehicle(100, 0);
  // Thirty units at three a tick need ten ticks, which would take over 3 s at the 1/3 s period of
  // a nine-unit pile. The period must therefore get shorter as the first pile's stock grows.
  CollectableSandStack& pile = MakePile(30, 0);
  CollectableSandStacksManager& zone = MakeZone({&pile});
  Step();
  zone.SetIsPlayerInside(true);
  Seconds(0.8);
  const int early = box.storage->GetFilledCellsCount();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 30) << "still dropping before the second is up";
  // Brings the total to 1.2 s. Together with the look at 0.8 s this brackets the one second
  // without depending on the exact step of the last tick.
  Seconds(0.4);
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 30);
  EXPECT_EQ(pile.fullParticlesCount, 0);
}

TEST_F(SourcesTest, LeavingTheZoneStopsTheDropAndAFullBoxTakesNoMore) {
  LoadBox box = MakeVehicle(10, 4);
  CollectableSandStack& pile = MakePile(30, 0);
  CollectableSandStacksManager& zone = MakeZone({&pile});
  Step();
  zone.SetIsPlayerInside(true);
  Seconds(0.1);
  zone.SetIsPlayerInside(false);
  // Gives the zone one frame to act on the exit before the count is taken as the baseline.
  Step();
  // How much fell in the first 0.1 s is left open; what matters is that the number no longer
  // changes.
  const int atExit = box.storage->GetFilledCellsCount();
  EXPECT_FALSE(zone.isDropStarted);
  Seconds(0.5);
  EXPECT_EQ(box.storage->GetFilledCellsCount(), atExit) << "nothing drops once the vehicle is out";

  zone.SetIsPlayerInside(true);
  Seconds(2.0);
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 10) << "the box fills and no unit goes beyond it";
  // The box began with 4 of 10 places taken, so 6 units leave the pile over both visits together,
  // however they were split between them.
  EXPECT_EQ(pile.fullParticlesCount, 30 - 6);
}

TEST_F(SourcesTest, AZoneTiedToAPlotDropsOnlyWhileTheVehicleIsInThatPlot) {
  // `tied` decides whether the zone gets a checkZoneLocker. Without one the current plot makes no
  // difference; with one, just that same plot lets units drop.
  struct Case {
    const char* what;
    bool tied;
    int current;  // 0: none, 1: the tied plot, 2: another plot
    bool drops;
  };
  const Case cases[] = {
      {"not tied, no plot", false, 0, true}, {"not tied, another plot", false, 2, true},
      {"tied, in that plot", true, 1, true}, {"tied, in another plot", true, 2, false},
      {"tied, in no plot", true, 0, false},
  };
  for (const Case& c : cases) {
    LoadBox box = MakeVehicle(50, 0);
    scene().BeginConstruction();
    vl::GameObject& plots = scene().CreateGameObject("Plots");
    auto& plot = scene().CreateGameObject("Plot", &plots.transform()).AddComponent<ZoneLocker>();
    auto& other = scene().CreateGameObject("Other", &plots.transform()).AddComponent<ZoneLocker>();
    scene().EndConstruction();
    CollectableSandStack& pile = MakePile(9, 0);
    CollectableSandStacksManager& zone = MakeZone({&pile});
    if (c.tied) zone.checkZoneLocker = &plot;
    controller->SetCurrentZoneLocker(c.current == 1 ? &plot : c.current == 2 ? &other : nullptr);
    Step();
    zone.SetIsPlayerInside(true);
    // Nine units at three a tick take three ticks of 1/3 s, so 1.5 s is enough to empty the pile.
    Seconds(1.5);
    EXPECT_EQ(box.storage->GetFilledCellsCount(), c.drops ? 9 : 0) << c.what;

    // The vehicle has been inside the zone all along and SetIsPlayerInside is not called again.
    // The zone has to keep checking the plot while it waits, not just at the moment of entry.
    if (!c.drops) {  // driving into the plot starts the drop
      controller->SetCurrentZoneLocker(&plot);
      Seconds(1.5);
      EXPECT_EQ(box.storage->GetFilledCellsCount(), 9) << c.what << ", then in the plot";
    }
    // The type is spelled out because a bare nullptr gives the template nothing to deduce from.
    // Clearing comes before the plots are destroyed, so that the controller is not left with one
    // that is gone.
    controller->SetCurrentZoneLocker<ZoneLocker>(nullptr);
    for (vl::GameObject* o : {box.object, &plots, &pile.gameObject(), &zone.gameObject()})
      scene().Destroy(*o);
    Step();
  }
}

TEST_F(SourcesTest, AZoneWithoutPilesNamesItselfAndNeverDrops) {
  MakeVehicle(50, 0);
  // Opened before the zone is built, so that a complaint made while it wakes or starts is caught.
  vl::LogCapture log;
  CollectableSandStacksManager& zone = MakeZone({}, "GeneratorStacks");
  Step();
  // The message must hold the object's path, parent included, and the name of the empty list, so
  // that the zone can be found in the level.
  EXPECT_TRUE(log.ContainsSubstring("Level/GeneratorStacks"));
  EXPECT_TRUE(log.ContainsSubstring("insideSandStacks"));
  EXPECT_FALSE(zone.HasValidPiles());
  zone.SetIsPlayerInside(true);
  Seconds(0.5);
  EXPECT_FALSE(zone.isDropStarted);
}

// ---- Dunes ---------------------------------------------------------------------------------------------

TEST_F(SourcesTest, ADunePushedByAMovingVehicleShrinksAndBreaksAtItsMinimumHeight) {
  // Height falls by 3 a second here: 10 frames of 0.02 s leave 1 - 0.6 = 0.4, and 12 frames would
  // leave 0.28. For both rows to hold, the breaking height must be below 0.4 and no less than
  // 0.28.
  struct Case {
    const char* what;
    bool standing;
    bool pushed;
    int frames;
    bool gone;
    float scaleY;  // when not gone
  };
  const Case cases[] = {
      {"0.20 s of push", false, true, 10, false, 0.4f},
      {"0.24 s of push", false, true, 12, true, 0.0f},
      {"a standing vehicle", true, true, 50, false, 1.0f},
      {"no push", false, false, 50, false, 1.0f},
  };
  MakeVehicle(50, 0);
  for (const Case& c : cases) {
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject("Dune");
    auto& dune = object.AddComponent<SandDunes>();
    auto& body = object.AddComponent<DestroyableWithParticles>();
    body._spawnedEffect.path = "Templates/BreakEffect.json";
    vl::GameObject& inner = scene().CreateGameObject("Inner", &object.transform());
    inner.SetTag("SandDunes");
    auto& part = inner.AddComponent<SandDunesInnerPart>();
    scene().EndConstruction();
    dune.AwakeAsync();
    dune.StartAsync();
    controller->isStand = c.standing;
    // The sound counts are shared between cases, so without the reset a later case would also
    // count earlier breaks.
    SoundPlayer::ResetCountsForTests();
    // The push goes in through the inner part, which has to pass it on to the dune; the test does
    // not tell the dune itself.
    if (c.pushed) part.SetPlayerInside(true);
    const vl::Ref<vl::GameObject> alive(&object);  // a broken dune is destroyed at the end of its frame
    const vl::Ref<SandDunes> duneRef(&dune);
    Step(c.frames);

    // Accepts a destroyed, a marked or a deactivated object as gone. The check for a dead
    // reference comes first, so the other two are not asked of an object that no longer exists.
    EXPECT_EQ(!alive || alive->isDestroyRequested() || !alive->activeSelf(), c.gone) << c.what;
    if (c.gone) {
      EXPECT_TRUE(!duneRef || duneRef->IsBroken()) << c.what;
      EXPECT_EQ(SoundPlayer::playedCount("Destroy_Props"), 1) << c.what << ": a dune breaks aloud";
    } else {
      EXPECT_NEAR(object.transform().localScale().y, c.scaleY, 1e-4f) << c.what;
      // The push lowers the height alone; the width must stay as it was.
      EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.0f) << c.what;
      scene().Destroy(object);
    }
    Step();
  }
}

// ---- Breakable objects ---------------------------------------------------------------------------------

TEST_F(SourcesTest, ABreakableObjectBreaksOnceWithItsEffect) {
  struct Case {
    const char* what;
    bool mute;
    bool customBurst;
    int sounds;
    int grains;  // emitted by the effect
  };
  // The second case switches on the custom burst without setting its size, so the 6 is the
  // component's default. The 20 is what the effect template emits by itself.
  const Case cases[] = {
      {"aloud, the effect's own burst", false, false, 1, 20},
      {"muted, a custom burst of 6", true, true, 0, 6},
  };
  // Carried over from one case to the next, because the second break is expected to reuse the
  // first one's effect from the pool.
  vl::GameObject* previousEffect = nullptr;
  int previousGrains = 0;
  for (const Case& c : cases) {
    scene().BeginConstruction();
    vl::GameObject& crate = scene().CreateGameObject("Crate");
    crate.transform().SetPosition({2.0f, 0.0f, 3.0f});
    auto& look = crate.AddComponent<vl::MeshRenderer>();
    look.color = {0.6f, 0.3f, 0.1f, 1.0f};
    auto& breakable = crate.AddComponent<DestroyableWithParticles>();
    breakable._spawnedEffect.path = "Templates/BreakEffect.json";
    breakable._positionOffset = {0.0f, 0.5f, 0.0f};
    breakable.targetMeshRenderer = &look;
    breakable.isChangesColorByMeshRenderer = true;
    breakable.isBurstCustomValueEnabled = c.customBurst;
    scene().EndConstruction();
    SoundPlayer::ResetCountsForTests();

    breakable.DestroyWithParticles(c.mute);
    vl::GameObject* effect = breakable.lastEffect();
    // The crate still exists until the end of the frame, so it can be touched again. The repeat
    // must add no effect, sound or grains.
    breakable.DestroyWithParticles(c.mute);  // a second touch in the same frame
    ASSERT_NE(effect, nullptr) << c.what;
    EXPECT_EQ(breakable.lastEffect(), effect) << c.what << ": one effect";
    EXPECT_TRUE(crate.isDestroyRequested()) << c.what;
    EXPECT_EQ(SoundPlayer::playedCount("Destroy_Props"), c.sounds) << c.what;
    auto* grains = effect->GetComponent<SandParticles>();
    ASSERT_NE(grains, nullptr);
    if (previousEffect) {
      EXPECT_EQ(effect, previousEffect) << c.what << ": the pooled effect is used again";
    }
    // The effect's count keeps adding up over its uses, so what it had before is taken off: in the
    // second case it reads 26, and 26 - 20 leaves 6.
    EXPECT_EQ(grains->emittedCount() - (effect == previousEffect ? previousGrains : 0), c.grains) << c.what;
    previousEffect = effect;
    previousGrains = grains->emittedCount();
    EXPECT_EQ(grains->startColor, look.color) << c.what << ": the effect takes the object's colour";
    // The crate's position (2, 0, 3) plus the offset (0, 0.5, 0). This is read before any step,
    // while the effect is still where it was placed.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(effect->transform().position(), glm::vec3(2.0f, 0.5f, 3.0f), 1e-5f)))
        << c.what;

    // Held by reference because the effect outlives the crate: it must be switched off after its
    // time and still exist, or the next case could not get it back.
    vl::Ref<vl::GameObject> kept = effect;
    Seconds(0.6);  // past particlesAutodestroyTime
    ASSERT_TRUE(kept) << c.what << ": the effect goes back to its pool, not away";
    EXPECT_FALSE(kept->activeSelf()) << c.what;
  }
}

TEST_F(SourcesTest, ABreakableObjectWithoutAnEffectSaysSoAndStays) {
  scene().BeginConstruction();
  vl::GameObject& rock = scene().CreateGameObject("Rock");
  auto& breakable = rock.AddComponent<DestroyableWithParticles>();
  scene().EndConstruction();
  vl::LogCapture log;
  breakable.DestroyWithParticles(false);
  // A missing effect stops the break altogether: the message names the object and the field, and
  // the object is not marked for destruction.
  EXPECT_TRUE(log.Contains("Rock _spawnedEffect critical miss"));
  EXPECT_FALSE(rock.isDestroyRequested());
}

TEST_F(SourcesTest, PartsBurstApartAndTheObjectGoesWhenAllHaveShrunk) {
  scene().BeginConstruction();
  vl::GameObject& barrel = scene().CreateGameObject("Barrel");
  auto& aparts = barrel.AddComponent<DestroyableExploseAparts>();
  vl::GameObject& parts = scene().CreateGameObject("Parts", &barrel.transform());
  std::vector<vl::GameObject*> pieces;
  for (int i = 0; i < 3; ++i)
    pieces.push_back(&scene().CreateGameObject("Part" + std::to_string(i), &parts.transform()));
  // Set before EndConstruction. The parts are children of this holder and not of the barrel
  // directly.
  aparts.explosePartsHolder = &parts;
  scene().EndConstruction();

  aparts.DestroyAndExploseInnerParts();
  // A repeat that counted the parts anew would upset the total of 3 checked at the end.
  aparts.DestroyAndExploseInnerParts();  // a second touch starts nothing new
  // The barrel is destroyed at the end of a frame, after which the test may not touch it: watched through
  // references.
  const vl::Ref<vl::GameObject> barrelRef(&barrel);
  const vl::Ref<DestroyableExploseAparts> apartsRef(&aparts);
  Seconds(0.3);
  // Has to be an ASSERT: the next line reads through the reference and could not do so if the
  // barrel had already gone.
  ASSERT_TRUE(barrelRef);
  EXPECT_FALSE(barrelRef->isDestroyRequested())
      << "parts still in the air (0.3 s, jumps last at least 0.3 s)";
  int shrunkWhileAlive = 0;
  // Each pass is one step of 0.02 s, so the loop covers up to 0.84 s after the first 0.3 s. It
  // ends early once the component is gone.
  for (int frame = 0; frame < 42 && apartsRef;
       ++frame) {  // 0.7 s: the longest jump (0.6 s) and shrink (0.3 s)
    // Copied before each step, because the count disappears with the barrel. Reading 3 here means
    // that the last part had finished by the start of the step in which the barrel went.
    shrunkWhileAlive = apartsRef->destroyedPartsCount;
    Seconds(1.0 / 60.0);
  }
  EXPECT_FALSE(barrelRef) << "the barrel went once its parts were done";
  EXPECT_EQ(shrunkWhileAlive, 3) << "all three parts had shrunk";
}

}  // namespace
}  // namespace game::testing
