// The magnet power-up on a vehicle with a load box: its offer, the boost and its end, its volumes' catch,
// and where its pickup goes.
#include "game/upgrades/magnet_power_up.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/player_config.h"
#include "game/services/recording_publisher_services.h"
#include "game/upgrades/shovel_teeth_upgrades.h"
#include "game/upgrades/vehicle_upgrades.h"
#include "../digging/shovel_fixture.h"

namespace game::testing {
namespace {

// Runs the magnet on a vehicle with a load box, a shovel and the two upgrade components it has to
// share values with. A recording advertisement service holds each offer until the test answers it:
// Activate opens the offer, Offer answers it, and Step lets the boost, the grid and the timer move
// on. The tests then compare capacity, dig force and unlocked cells during and after the boost.
// The service instance and the activation count are reached through their classes, so the fixture
// sets both up for each test.
class MagnetTest : public ShovelFixture {
 protected:
  // The box is declared before the shovel because the shovel is built from it. Its 10 by 10 by 3
  // cells are the 300 expected once the boost opens them all.
  MagnetTest() : box(MakeLoadBox(10, 10, 3)), shovel(MakeShovel(box)) {
    PublisherServices::SetInstance(&ads);
    // The count does not belong to one magnet, so activations from an earlier test would otherwise
    // spoil the exact 1 expected below.
    MagnetPowerUp::ResetActivationsForTests();
    // 40 to begin with and 8 for a level, which gives the 48 expected after one upgrade.
    config().Lifting.Capacity = {40, 8};
    config().CuttingCapacity.DefaultPower = 7.0f;
    shovel.Transporter = box.transporter;
    vl::GameObject& vehicle = controller->gameObject();
    scene().BeginConstruction();
    lifting = &vehicle.AddComponent<LiftingUpgradeBehavior>();
    lifting->_storage = box.storage;
    cutting = &vehicle.AddComponent<CuttingCapacityUpgradeBehavior>();
    cutting->_player = controller;
    magnet = &vehicle.AddComponent<MagnetPowerUp>();
    magnet->_duration = 5.0f;
    scene().EndConstruction();
    cutting->Init();
    Step();
  }
  // The instance points at a member of this fixture, so it is cleared before that member is
  // destroyed.
  ~MagnetTest() override { PublisherServices::SetInstance(nullptr); }

  void Offer(bool taken) {
    // A failed ASSERT leaves only this helper, so the calling test goes on with its offer
    // unanswered.
    ASSERT_EQ(ads.rewarded.size(), 1u) << "one offer open";
    ads.AnswerAll(taken);
  }

  RecordingPublisherServices ads;
  LoadBox box;
  PlayerShovel& shovel;
  LiftingUpgradeBehavior* lifting = nullptr;
  CuttingCapacityUpgradeBehavior* cutting = nullptr;
  MagnetPowerUp* magnet = nullptr;
};

TEST_F(MagnetTest, ASecondActivationWhileTheOfferWaitsOrTheMagnetRunsAsksForNothing) {
  vl::LogCapture log;
  magnet->Activate();
  magnet->Activate();  // pending
  EXPECT_TRUE(magnet->IsPending());
  Offer(true);
  EXPECT_TRUE(magnet->IsActive);
  magnet->Activate();  // active
  // The answer has emptied the list, so an entry here could only come from the third call.
  EXPECT_TRUE(ads.rewarded.empty());
  EXPECT_EQ(log.Count(MagnetPowerUp::kActivatedLog), 1);
  EXPECT_EQ(MagnetPowerUp::activations(), 1);

  magnet->Deactivate();
  EXPECT_FLOAT_EQ(controller->digForce, 7.0f) << "not the magnet's own 100, remembered by a second offer";
  EXPECT_EQ(box.storage->MaxCapacity(), 40);
}

TEST_F(MagnetTest, TheBoostHoldsWhileOnAndTheEndRestoresWhatTheUpgradeLevelsGiveNow) {
  EXPECT_EQ(box.storage->MaxCapacity(), 40);
  magnet->Activate();
  Offer(true);
  EXPECT_FLOAT_EQ(controller->digForce, 100.0f);
  EXPECT_EQ(box.storage->MaxCapacity(), 2600);
  Step();
  // The boosted capacity of 2600 is far above the box's size, so the count stops at the cells that
  // exist.
  const int unlockedDuring = box.grid->GetUnlockedCellsCount();
  EXPECT_EQ(unlockedDuring, 300) << "every cell the box has";

  // The upgrade changes the level under a running boost; the step after it must not let the
  // level's 48 replace the 2600.
  lifting->Upgrade();  // bought while the magnet is on: level 1
  Step();
  EXPECT_EQ(box.storage->MaxCapacity(), 2600) << "the magnet's value holds until its end";

  // 250 steps, at 50 to the second, cover the duration set in the fixture. Two steps of the boost
  // have already passed, so its end falls inside this run.
  Step(50 * 5);  // its five seconds
  EXPECT_FALSE(magnet->IsActive);
  EXPECT_EQ(box.storage->MaxCapacity(), 48) << "level 1 of the lifting table, not the 40 from before";
  EXPECT_FLOAT_EQ(controller->digForce, 7.0f);
  Step();
  EXPECT_EQ(box.grid->GetUnlockedCellsCount(), unlockedDuring) << "opened cells stay open";
}

TEST_F(MagnetTest, ADeclinedOfferChangesNothingAndTheNextOneIsAsked) {
  magnet->Activate();
  Offer(false);
  EXPECT_FALSE(magnet->IsActive);
  EXPECT_FALSE(magnet->IsPending());
  EXPECT_FLOAT_EQ(controller->digForce, 7.0f);
  EXPECT_EQ(box.storage->MaxCapacity(), 40);
  // The refusal has to clear the pending state, or this call would be ignored like a repeated one.
  magnet->Activate();
  EXPECT_EQ(ads.rewarded.size(), 1u);
}

TEST_F(MagnetTest, CaughtPiecesGoToTheLoadBoxOnlyWhileItHasRoom) {
  magnet->Activate();
  Offer(true);
  Step();
  // Fills 299 of the 300 cells, so the first piece takes the last cell and the second finds none.
  FillBox(box, box.grid->GetUnlockedCellsCount() - 1);  // one cell left
  MeshParticles& first = MakePiece(glm::vec3(3, 0, 3));
  MeshParticles& second = MakePiece(glm::vec3(4, 0, 4));
  EXPECT_TRUE(magnet->Catch(first));
  EXPECT_FALSE(first.gameObject().activeSelf()) << "turned into a unit; the piece went back to its pool";
  EXPECT_FALSE(magnet->Catch(second));
  EXPECT_TRUE(second.gameObject().activeSelf()) << "no room: it stays where it lies";
  EXPECT_EQ(second.transform().position(), glm::vec3(4, 0, 4));
}

TEST_F(MagnetTest, WithEveryCandidateBlockedThePickupGoesToTheEleventh) {
  scene().BeginConstruction();
  vl::GameObject& at = scene().CreateGameObject("Spawner", &level->transform());
  at.transform().SetPosition(glm::vec3(10, 1.5f, -4));
  RadiusSpawner& spawner = at.AddComponent<RadiusSpawner>();
  spawner._radius = 2.0f;
  scene().EndConstruction();
  int asked = 0;
  // The comma expression counts the question and then answers no, so every candidate is refused
  // and the eleventh is returned all the same.
  const glm::vec3 p = spawner.FindPosition([&](const glm::vec3&) { return ++asked, false; });
  EXPECT_EQ(asked, 11);
  // The spawner stands at x 10 and z -4, so these differences are the offset from it on the ground
  // plane; the height is taken over unchanged.
  EXPECT_NEAR(glm::length(glm::vec2(p.x - 10, p.z + 4)), 2.0f, 1e-4f) << "on the circle";
  EXPECT_FLOAT_EQ(p.y, 1.5f);
  asked = 0;
  spawner.FindPosition([&](const glm::vec3&) { return ++asked == 3; });
  EXPECT_EQ(asked, 3) << "the first free one is taken";
}

}  // namespace
}  // namespace game::testing
