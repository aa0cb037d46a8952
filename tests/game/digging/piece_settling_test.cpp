// Where a sand piece goes when it has settled: under the vehicle's piece holder, welded into its body and
// solid, when it came to rest at the vehicle; where it lies, frozen as a loose trigger piece, when it came to
// rest out of the holder's reach.
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/mesh_particles_rb_affector.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/vehicle/player_controller.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

class PieceSettlingTest : public ShovelFixture {
 protected:
  PieceSettlingTest() {
    box = MakeLoadBox();
    MakeShovel(box);
    vehicle = &controller->gameObject();
    scene().BeginConstruction();
    holder = &scene().CreateGameObject("PiecesHolder", &vehicle->transform());
    holder->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 1.75f));
    auto& body = holder->AddComponent<vl::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    scene().EndConstruction();
    controller->meshParticlesMassHolderTrans = holder;
  }

  // A floating piece (no gravity, so it rests where it is put) with the settling companion.
  vl::GameObject& MakeSettlingPiece(const glm::vec3& position) {
    scene().BeginConstruction();
    vl::GameObject& piece = scene().CreateGameObject("Piece", &level->transform());
    piece.transform().SetPosition(position);
    auto& body = piece.AddComponent<vl::Rigidbody>();
    body.useGravity = false;
    piece.AddComponent<vl::SphereCollider>().radius = 0.5f;
    piece.AddComponent<PhysicsSwitcher>();
    piece.AddComponent<MeshParticlesRBAffector>();
    scene().EndConstruction();
    return piece;
  }

  LoadBox box;
  vl::GameObject* vehicle = nullptr;
  vl::GameObject* holder = nullptr;
};

TEST_F(PieceSettlingTest, OnlyPiecesThatSettleWithinTheHoldersReachRideWithTheVehicle) {
  struct Case {
    glm::vec3 offset;  // from the holder, reach 5 m
    bool rides;
  };
  const Case cases[] = {
      {{0.0f, 0.5f, 0.0f}, true},    // in the shovel
      {{3.0f, 0.0f, -3.9f}, true},   // 4.92 m: at the edge of the reach
      {{0.0f, 0.5f, -5.2f}, false},  // rolled off the back of the vehicle
      {{12.0f, 0.0f, 3.0f}, false},  // jumped far past the shovel
  };
  std::vector<vl::GameObject*> pieces;
  for (const Case& c : cases) pieces.push_back(&MakeSettlingPiece(holder->transform().position() + c.offset));
  Step(70);  // 1.4 s: past the 1.22 s the pieces take to settle

  const glm::vec3 drive(0.0f, 0.0f, 3.0f);
  std::vector<glm::vec3> before;
  for (vl::GameObject* piece : pieces) before.push_back(piece->transform().position());
  vehicle->transform().SetPosition(vehicle->transform().position() + drive);
  Step(2);

  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "piece " << i);
    vl::GameObject& piece = *pieces[i];
    auto* body = piece.GetComponent<vl::Rigidbody>();
    EXPECT_TRUE(body->isKinematic) << "frozen either way";
    EXPECT_EQ(piece.GetComponent<vl::Collider>()->isTrigger, !cases[i].rides)
        << "a rider is solid, so newer pieces rest on it; a loose piece is one the vehicle drives through";
    EXPECT_FALSE(piece.GetComponent<MeshParticlesRBAffector>()->isCollisionsWithShovelEnabled);
    EXPECT_EQ(piece.transform().parent() == &holder->transform(), cases[i].rides);
    EXPECT_EQ(body->IsWelded(), cases[i].rides);
    const glm::vec3 moved = piece.transform().position() - before[i];
    EXPECT_NEAR(glm::length(moved - (cases[i].rides ? drive : glm::vec3(0.0f))), 0.0f, 1e-3f)
        << "riders move with the vehicle, the others stay where they lie";
  }
}

}  // namespace
}  // namespace game::testing
