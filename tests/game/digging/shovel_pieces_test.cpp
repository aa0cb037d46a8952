// The shovel's list of pieces: the group it keeps in view, the auto-send delays, what it hands to a sale,
// and the units it gives up from the top of the load box.
#include "engine/core/game_object.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/player_config.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Fixture for what happens to pieces once the shovel lists them. Pieces enter through the volume
// callback and leave by one of four ways: the group overflowing into the box, a delay running out,
// a request for units, or leaving the volume. The tests mostly compare the count in the shovel
// with the count in the box.
class ShovelPiecesTest : public ShovelFixture {
 protected:
  // n pieces entering the main volume one after the other; returns them in order of entry.
  std::vector<MeshParticles*> Enter(PlayerShovel& shovel, int n) {
    std::vector<MeshParticles*> pieces;
    for (int i = 0; i < n; ++i) {
      pieces.push_back(&MakePiece(glm::vec3(0.0f, 1.0f, 0.0f)));
      // No overflow effect is passed, so surplus pieces are not thrown and the counts depend on
      // the box and the group size alone.
      shovel.OnMainVolumeEnter(*pieces.back(), nullptr);
    }
    return pieces;
  }
};

TEST_F(ShovelPiecesTest, KeepsTheNewestGroupInViewAndSendsTheOldestOn) {
  struct Case {
    int group;
    int free;  // usable cells in the box
    int entering;
    int inShovel;
    int inBox;
  };
  // The number in the box is whatever exceeds the group, limited by the free cells. With a group
  // of 3, seven pieces leave 3 and send 4. With a group of 10 and four free cells, thirty pieces
  // could send 20 but send 4, so 26 stay. A group of 0 keeps nothing back.
  const Case cases[] = {
      {10, 50, 10, 10, 0},                      // the group itself stays
      {10, 50, 11, 10, 1},                      // the 11th sends the oldest at once
      {3, 50, 7, 3, 4},    {10, 4, 30, 26, 4},  // a full box stops the sending
      {0, 50, 5, 0, 5},
  };
  for (const Case& c : cases) {
    params->meshParticlesCountToGroup = c.group;
    // The grid has 100 cells in each row of the table, and this setting decides how many of them
    // can be used.
    config().Lifting.MaxCapacity = c.free;
    LoadBox box = MakeLoadBox(10, 10, 1);
    PlayerShovel& shovel = MakeShovel(box);
    Step();
    std::vector<MeshParticles*> pieces = Enter(shovel, c.entering);
    EXPECT_EQ(shovel.ResourcesInsideCount(), c.inShovel)
        << "group " << c.group << ", " << c.entering << " in";
    EXPECT_EQ(shovel.ResourcesInCellsCount(), c.inBox) << "group " << c.group << ", " << c.entering << " in";
    // The pieces left in view are the newest ones, in order of entry.
    for (int i = 0; i < shovel.ResourcesInsideCount(); ++i)
      EXPECT_EQ(shovel.meshParticlesInside[static_cast<size_t>(i)],
                pieces[static_cast<size_t>(c.entering - shovel.ResourcesInsideCount() + i)]);
    // The box and the vehicle are both removed, and a frame is run, so that the next row starts
    // without units or listed pieces from this one.
    scene().Destroy(*box.object);
    scene().Destroy(shovel.transform().parent()->gameObject());
    Step();
  }
}

TEST_F(ShovelPiecesTest, APieceIsListedOnceAndNotWhileItFliesOffTheShovel) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  MeshParticles& piece = MakePiece();
  shovel.AddMeshParticlesInside(piece);
  // Entering twice must not list a piece twice, or it would be counted and handed out as two
  // units.
  shovel.AddMeshParticlesInside(piece);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 1);
  MeshParticles& flying = MakePiece();
  flying.isJumping = true;
  shovel.AddMeshParticlesInside(flying);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 1);
  // Leaving the volume takes the piece off the list but keeps its object active, as it is still
  // sand lying in the world.
  shovel.OnMainVolumeExit(piece);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
  EXPECT_TRUE(piece.gameObject().activeSelf()) << "a piece leaving the volume is not pooled";
}

TEST_F(ShovelPiecesTest, NothingIsListedWhileTransportIsOff) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  // Switching transport off before the pieces enter shows that they are refused at entry, not
  // listed and held back.
  box.transporter->SetIsMeshParticlesTransportEnabled(false);
  Enter(shovel, 3);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
}

TEST_F(ShovelPiecesTest, StandingStillEmptiesTheShovelAsFarAsTheBoxHasRoom) {
  struct Case {
    int free;
    int inBox;
    int stays;
  };
  // Seven pieces wait in the shovel. A box with 50 free cells takes them all, while one with 5
  // takes five and leaves two behind.
  const Case cases[] = {{50, 7, 0}, {5, 5, 2}};
  for (const Case& c : cases) {
    config().Lifting.MaxCapacity = c.free;
    LoadBox box = MakeLoadBox(10, 10, 1);
    PlayerShovel& shovel = MakeShovel(box);
    Step();
    Enter(shovel, 7);
    // The seven pieces have to be below the group size here, otherwise some would have gone to the
    // box before the delay was tested.
    ASSERT_EQ(shovel.ResourcesInsideCount(), 7);
    controller->isStand = true;
    // The no-digging delay is held off, so only the standing-still one can send.
    auto stand = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        // Restarting this delay in each frame keeps it from running out, so whatever is sent later
        // is due to standing still.
        shovel.ReloadAutosendMeshParticlesWhenNoSliceTimer();
        Step();
      }
    };
    stand(90);  // 1.8 s: not yet
    EXPECT_EQ(shovel.ResourcesInsideCount(), 7);
    // The total is now 102 frames or 2.04 s, just past the delay.
    stand(12);  // past 2 s
    EXPECT_EQ(shovel.ResourcesInCellsCount(), c.inBox) << "free " << c.free;
    EXPECT_EQ(shovel.ResourcesInsideCount(), c.stays) << "free " << c.free;
    scene().Destroy(*box.object);
    scene().Destroy(shovel.transform().parent()->gameObject());
    Step();
  }
}

TEST_F(ShovelPiecesTest, DiggingKeepsThePiecesAndStoppingEmptiesTheShovelTwoSecondsLater) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  // With the vehicle marked as moving, the standing-still delay cannot be what empties the shovel.
  controller->isStand = false;  // driving all along
  Step();
  Enter(shovel, 6);
  for (int i = 0; i < 250; ++i) {  // 5 s of digging: a dug cell every 0.32 s
    // 16 frames of 0.02 s are 0.32 s, so the delay is restarted long before its 2 s are over, even
    // though the loop lasts 5 s in total.
    if (i % 16 == 0) shovel.ReloadAutosendMeshParticlesWhenNoSliceTimer();
    Step();
  }
  EXPECT_EQ(shovel.ResourcesInsideCount(), 6) << "a digging vehicle keeps its group";
  shovel.ReloadAutosendMeshParticlesWhenNoSliceTimer();  // the last dug cell
  // 95 frames after the last restart are 1.9 s and the pieces are still there. Ten more make 2.1 s
  // and the shovel has emptied.
  Step(95);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 6);
  Step(10);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
  EXPECT_EQ(shovel.ResourcesInCellsCount(), 6);
}

TEST_F(ShovelPiecesTest, NoDelaySendsWhileTransportIsOff) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  Enter(shovel, 4);
  // Transport goes off after the pieces are listed, because pieces entering while it is off would
  // not be listed at all.
  box.transporter->SetIsMeshParticlesTransportEnabled(false);
  controller->isStand = true;
  // 150 frames are 3 s, longer than both 2 s delays, so either of them would have sent the pieces
  // by now.
  Step(150);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 4);
  EXPECT_EQ(shovel.ResourcesInCellsCount(), 0);
}

TEST_F(ShovelPiecesTest, GetResourcesFromShovelSkipsFlyingPiecesButCountsTheirPositions) {
  struct Case {
    int pieces;
    int jumpingAt;  // -1: none
    int asked;
    int units;
    int left;
  };
  // The request covers the first positions of the list, as many as were asked for. Asking 2 of 5
  // with the first one flying looks at positions 0 and 1 and yields one unit, leaving 4. Asking
  // for more than the list holds stops at its end.
  const Case cases[] = {
      {3, 1, 5, 2, 1},  // 3 pieces, one flying: 2 units, the flying one stays listed
      {5, 0, 2, 1, 4},  // the flying piece uses up one of the two positions
      {4, -1, 0, 0, 4},
      {4, -1, 10, 4, 0},
  };
  for (const Case& c : cases) {
    LoadBox box = MakeLoadBox();
    PlayerShovel& shovel = MakeShovel(box);
    Step();
    std::vector<MeshParticles*> pieces;
    for (int i = 0; i < c.pieces; ++i) {
      pieces.push_back(&MakePiece(glm::vec3(0.0f), i == 0 ? ResourceType::PINK : ResourceType::CYAN));
      shovel.AddMeshParticlesInside(*pieces.back());
    }
    if (c.jumpingAt >= 0) pieces[static_cast<size_t>(c.jumpingAt)]->isJumping = true;
    const std::vector<MeshParticleDummy*>& units = shovel.GetResourcesFromShovel(c.asked);
    EXPECT_EQ(static_cast<int>(units.size()), c.units) << c.pieces << " pieces, asked " << c.asked;
    EXPECT_EQ(shovel.ResourcesInsideCount(), c.left) << c.pieces << " pieces, asked " << c.asked;
    // The pieces in front of the flying one have been handed out, so it is now the first in the
    // list. This holds only if its position was within the request.
    if (c.jumpingAt >= 0 && c.jumpingAt < c.asked) {
      EXPECT_EQ(shovel.meshParticlesInside.front(), pieces[static_cast<size_t>(c.jumpingAt)]);
    }
    // The first piece is the only PINK one, so a PINK first unit shows that units come in list
    // order and keep the type of their piece. When that piece is flying it yields no unit.
    if (!units.empty() && c.jumpingAt != 0) {
      EXPECT_EQ(units.front()->Type(), ResourceType::PINK);
    }
    scene().Destroy(*box.object);
    scene().Destroy(shovel.transform().parent()->gameObject());
    Step();
  }
}

TEST_F(ShovelPiecesTest, GetResourcesFromCellsGivesTheTopUnitsLowestFirstAndLeavesTheCells) {
  LoadBox box = MakeLoadBox(4, 4, 2);
  config().Lifting.MaxCapacity = 20;
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  // Twelve units fill cells 0 to 11. The top five are therefore cells 7 to 11, and the result
  // starts with cell 7, the lowest of them.
  FillBox(box, 12);
  std::vector<MeshParticleDummy*> units = shovel.GetResourcesFromCells(5);
  ASSERT_EQ(units.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(units[static_cast<size_t>(i)],
              box.grid->innerCells[static_cast<size_t>(7 + i)]->GetInnerObject())
        << "cells 8 to 12 in creation order";
  // Asking for units does not take them out: all twelve are still in their cells. A request for 40
  // is cut to the twelve present.
  EXPECT_EQ(shovel.ResourcesInCellsCount(), 12);
  EXPECT_TRUE(shovel.GetResourcesFromCells(0).empty());
  EXPECT_EQ(shovel.GetResourcesFromCells(40).size(), 12u);
}

TEST_F(ShovelPiecesTest, TheDecalWidthFollowsTheShovelWidth) {
  struct Case {
    float centreScaleX;
    glm::vec3 scale;
  };
  // The width is 0.45 times the shovel centre's x scale relative to its initial one, so 2.0 gives
  // 0.9 and 0.5 gives 0.225. Height and depth stay at 0.45.
  const Case cases[] = {
      {1.0f, {0.45f, 0.45f, 0.45f}}, {2.0f, {0.9f, 0.45f, 0.45f}}, {0.5f, {0.225f, 0.45f, 0.45f}}};
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  // The expected widths assume an initial scale of 1. With another value the ratio, and so the
  // whole table, would be off.
  ASSERT_FLOAT_EQ(PlayerShovel::InitScaleX(), 1.0f);
  for (const Case& c : cases) {
    shovel._shovelCenter->transform().SetLocalScale(glm::vec3(c.centreScaleX, 1.0f, 1.0f));
    const glm::vec3 s = shovel.DecalScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-6f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-6f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-6f);
  }
}

}  // namespace
}  // namespace game::testing
