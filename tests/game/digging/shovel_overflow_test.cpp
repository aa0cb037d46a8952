// A full shovel's surplus: offered to the spreader, thrown off the side every n-th offer, flown to a target
// beside the vehicle and left there as loose sand.
#include <glm/gtc/epsilon.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/shovel_overflow_effect.h"
#include "game/ground/player_config.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Fixture for the path of a surplus piece: Offer decides whether it may go, the spreader picks the
// side by the nearest start point, and the piece flies to that side's target. The tests take these
// stages one at a time and then run them behind a full shovel.
class OverflowTest : public ShovelFixture {
 protected:
  // Two sides: left starts at x = -1 and throws to x = -3; right starts at x = 1 and throws to x = 3.
  ShovelOverflowEffect& MakeEffect() {
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("Overflow");
    auto& effect = root.AddComponent<ShovelOverflowEffect>();
    // The order matters to the tests: the left side becomes preset 0 and the right side preset 1,
    // which is what NearestPreset returns.
    for (float side : {-1.0f, 1.0f}) {
      vl::GameObject& start = scene().CreateGameObject("Start", &root.transform());
      start.transform().SetPosition(glm::vec3(side, 0.5f, 0.0f));
      vl::GameObject& target = scene().CreateGameObject("Target", &root.transform());
      target.transform().SetPosition(glm::vec3(3.0f * side, 0.0f, 0.0f));
      Preset preset;
      preset.StartPoint = &start;
      preset.TargetPoints.emplace_back(&target);
      effect._spreader._presets.push_back(preset);
    }
    scene().EndConstruction();
    return effect;
  }
};

// An offer is thrown when the running count reaches a multiple of the probability, so nine offers
// at 3 throw three and five offers at 2 throw two. A value of -1 throws each offer and 0 throws
// none. The counter also advances on offers that are not thrown.
TEST_F(OverflowTest, EveryNthOfferIsThrown) {
  struct Case {
    int probability;
    int offers;
    int thrown;
  };
  const Case cases[] = {{3, 9, 3}, {3, 2, 0}, {-1, 5, 5}, {0, 6, 0}, {1, 4, 4}, {2, 5, 2}};
  for (const Case& c : cases) {
    // Each row needs a new effect because the count lives in its spreader. A count left over from
    // the row before would shift which offers are thrown.
    ShovelOverflowEffect& effect = MakeEffect();
    effect._spreader._probability = c.probability;
    int thrown = 0;
    // A new piece is made for each offer, since one that is already flying would be turned away
    // without being counted.
    for (int i = 0; i < c.offers; ++i)
      thrown += effect.Offer(MakePiece(glm::vec3(0.8f, 0.5f, 0.0f)), nullptr) ? 1 : 0;
    EXPECT_EQ(thrown, c.thrown) << "probability " << c.probability;
    EXPECT_EQ(effect._spreader._counter, c.offers);
    scene().Destroy(effect.gameObject());
    Step();
  }
}

TEST_F(OverflowTest, NothingIsOfferedWhenDroppingIsOffTheEffectIsDisabledOrThePieceFlies) {
  ShovelOverflowEffect& effect = MakeEffect();
  // With -1 an offer that reaches the spreader is thrown, so a false result below has to come from
  // one of the conditions checked before it.
  effect._spreader._probability = -1;
  params->isNeedDropExcessParticlesFromShovel = false;
  EXPECT_FALSE(effect.Offer(MakePiece(), nullptr));
  params->isNeedDropExcessParticlesFromShovel = true;
  MeshParticles& flying = MakePiece();
  flying.isJumping = true;
  EXPECT_FALSE(effect.Offer(flying, nullptr));
  // Refused offers must not advance the count, or they would bring the next throw forward.
  EXPECT_EQ(effect._spreader._counter, 0);
  effect.SetEnabled(false);
  EXPECT_FALSE(effect.Offer(MakePiece(), nullptr));
  effect.SetEnabled(true);
  EXPECT_TRUE(effect.Offer(MakePiece(), nullptr));
}

TEST_F(OverflowTest, TheNearestStartPointChoosesTheSideAndATieGoesToTheLaterPreset) {
  ShovelOverflowEffect& effect = MakeEffect();
  const Spreader& s = effect._spreader;
  // The piece at x = -0.7 is 0.3 from the left start and 1.7 from the right one. At x = 0 both are
  // 1 away, and the later preset wins the tie. A spreader without presets answers -1.
  EXPECT_EQ(s.NearestPreset(glm::vec3(-0.7f, 0.5f, 0.0f)), 0);
  EXPECT_EQ(s.NearestPreset(glm::vec3(0.7f, 0.5f, 0.0f)), 1);
  EXPECT_EQ(s.NearestPreset(glm::vec3(0.0f, 0.5f, 0.0f)), 1) << "equal distances: the later preset";
  EXPECT_EQ(Spreader().NearestPreset(glm::vec3(0.0f)), -1);
}

TEST_F(OverflowTest, AThrownPieceFliesOffTheShovelAndLandsAsLooseSand) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  ShovelOverflowEffect& effect = MakeEffect();
  Step();
  MeshParticles& piece = MakePiece(glm::vec3(-0.8f, 0.5f, 0.0f));
  shovel.AddMeshParticlesInside(piece);
  // Spread is called directly and throws at once. Going through Offer with the default
  // probability, the first piece would stay on the shovel.
  ASSERT_TRUE(effect._spreader.Spread(piece, &shovel));
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0) << "a thrown piece leaves the shovel's list";
  EXPECT_TRUE(piece.isJumping);
  EXPECT_TRUE(piece.Trail->activeSelf());
  // In flight the piece must not push other bodies or be moved by forces, hence the trigger and
  // the kinematic body. Both are undone on landing, so that it can lie as ordinary sand.
  EXPECT_TRUE(piece.collider()->isTrigger);
  EXPECT_TRUE(piece.body()->isKinematic);
  EXPECT_FALSE(effect.Offer(piece, &shovel)) << "not thrown again while flying";

  // The limit of 200 steps makes a flight that does not end fail at the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 200 && piece.isJumping; ++i) Step();
  ASSERT_FALSE(piece.isJumping);
  EXPECT_LT(glm::distance(piece.transform().position(), glm::vec3(-3.0f, 0.0f, 0.0f)), 0.25f)
      << "the left side";
  EXPECT_FALSE(piece.Trail->activeSelf());
  EXPECT_FALSE(piece.collider()->isTrigger);
  EXPECT_FALSE(piece.body()->isKinematic);
  EXPECT_TRUE(piece.gameObject().activeSelf());
}

TEST_F(OverflowTest, AFullShovelOffersOnlyTheSurplusOverItsCapacity) {
  // The box takes two units and is filled with two. Without that, the group size of 10 would send
  // older pieces on to the box and the shovel would not reach its capacity of 100.
  config().Lifting.MaxCapacity = 2;
  params->maxMeshParticlesInsideCount = 100;
  params->meshParticlesCountToGroup = 10;
  LoadBox box = MakeLoadBox(2, 2, 1);
  PlayerShovel& shovel = MakeShovel(box);
  ShovelOverflowEffect& effect = MakeEffect();
  Step();
  FillBox(box, 2);
  ASSERT_TRUE(box.storage->GetIsFull());
  ASSERT_EQ(shovel.maxMeshParticlesInside, 100);
  std::vector<MeshParticles*> pieces;
  for (int i = 0; i < 100; ++i) {
    pieces.push_back(&MakePiece(glm::vec3(0.8f, 0.5f, 0.0f)));
    shovel.OnMainVolumeEnter(*pieces.back(), &effect);
  }
  EXPECT_EQ(shovel.ResourcesInsideCount(), 100);
  EXPECT_EQ(effect._spreader._counter, 0) << "a shovel at its capacity has no surplus yet";
  pieces.push_back(&MakePiece(glm::vec3(0.8f, 0.5f, 0.0f)));
  shovel.OnMainVolumeEnter(*pieces.back(), &effect);
  EXPECT_EQ(effect._spreader._counter, 1) << "piece 101 is offered";
  EXPECT_FALSE(pieces.back()->isJumping) << "the first offer is not thrown";
  for (int i = 0; i < 20; ++i) {
    pieces.push_back(&MakePiece(glm::vec3(0.8f, 0.5f, 0.0f)));
    shovel.OnMainVolumeEnter(*pieces.back(), &effect);
  }
  int thrown = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i]->isJumping) continue;
    ++thrown;
    EXPECT_GE(i, 100u) << "only surplus pieces are thrown";
  }
  // The expected number is derived from the counter, with one throw per three offers. If the 21
  // surplus pieces were offered once each, 7 would be thrown and 114 would stay.
  EXPECT_EQ(thrown, effect._spreader._counter / 3);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 121 - thrown);
  // The first hundred pieces must still head the list in order of entry, so throwing surplus
  // neither removes nor reorders them.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(shovel.meshParticlesInside[static_cast<size_t>(i)], pieces[static_cast<size_t>(i)]);
}

}  // namespace
}  // namespace game::testing
