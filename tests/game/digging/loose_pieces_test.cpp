// Spilled sand does not litter the island: loose pieces away from the shovel go back to the pool after a
// while; pieces by the shovel, and pieces in mid-throw, stay.
#include "engine/core/game_object.h"
#include "game/digging/loose_pieces_sweeper.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_manager.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

class LoosePieces : public ShovelFixture {
 protected:
  LoosePiecesSweeper& MakeSweeper() {
    scene().BeginConstruction();
    auto& sweeper = scene().CreateGameObject("LoosePieces").AddComponent<LoosePiecesSweeper>();
    sweeper.looseLifetime = 2.0f;
    sweeper.shovelReach = 3.0f;
    sweeper.sweepInterval = 0.5f;
    scene().EndConstruction();
    return sweeper;
  }
};

TEST_F(LoosePieces, PiecesAwayFromTheShovelGoBackToThePoolAfterTheirLifetime) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  LoosePiecesSweeper& sweeper = MakeSweeper();
  MeshParticles& far = MakePiece(glm::vec3(10.0f, 0.0f, 0.0f));
  MeshParticles& near = MakePiece(glm::vec3(1.0f, 0.0f, 1.0f));
  MeshParticles& thrown = MakePiece(glm::vec3(-10.0f, 0.0f, 0.0f));
  thrown.isJumping = true;
  shovel.AddMeshParticlesInside(far);  // listed once, then it rolled off

  Step(90);  // 1.8 s
  EXPECT_TRUE(far.gameObject().activeSelf()) << "not yet its lifetime";
  Step(30);  // 2.4 s
  EXPECT_FALSE(far.gameObject().activeSelf()) << "back in the pool";
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0) << "and no longer listed by the shovel";
  EXPECT_TRUE(near.gameObject().activeSelf()) << "within the shovel's reach";
  EXPECT_TRUE(thrown.gameObject().activeSelf()) << "in mid-throw";
  EXPECT_EQ(sweeper.swept(), 1);
  EXPECT_EQ(ResourceManager::Get().size(), 2u);
}

TEST_F(LoosePieces, APieceThatComesNearTheShovelStartsItsTimeAgain) {
  LoadBox box = MakeLoadBox();
  MakeShovel(box);
  MakeSweeper();
  MeshParticles& piece = MakePiece(glm::vec3(10.0f, 0.0f, 0.0f));
  Step(75);  // 1.5 s away
  piece.transform().SetPosition(glm::vec3(0.5f, 0.0f, 0.5f));
  Step(25);  // shoved along by the shovel
  piece.transform().SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
  Step(75);  // 1.5 s away again: 3 s loose in all, never 2 in a row
  EXPECT_TRUE(piece.gameObject().activeSelf());
  Step(50);
  EXPECT_FALSE(piece.gameObject().activeSelf());
}

}  // namespace
}  // namespace game::testing
