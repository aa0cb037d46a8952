// The shipped sand source templates that level designers place: each instantiates cleanly and is wired to
// work (piles listed in their zone, a dune's inner part on its dune, an effect that loads when a crate
// breaks).
#include <gtest/gtest.h>

#include <string>

#include "digging_fixture.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/sand_dunes.h"
#include "game/digging/vehicle/sand_particles.h"
#include "game/zones/collectable_sand_stacks_manager.h"

namespace game::testing {
namespace {

using ShippedSources = DiggingFixture;

// Checks with EXPECT rather than ASSERT, so each error entry is reported with its text instead of
// just the first. Entries of other levels pass.
void ExpectNoErrors(const vl::LogCapture& log) {
  for (const vl::LogEntry& e : log.Entries()) EXPECT_NE(e.level, vl::LogLevel::Error) << e.text;
}

TEST_F(ShippedSources, EverySandSourceTemplateInstantiatesWithoutErrors) {
  for (const char* name :
       {"SandPlane", "SandPile", "SandStack", "Dune", "Crate", "Barrel", "Rock", "BreakEffect"}) {
    // The checks below share their lines between templates, so the trace is what names the failing
    // one.
    SCOPED_TRACE(name);
    // A new log for each template, opened before Instantiate so that errors while loading count as
    // well as those from the frame stepped below.
    vl::LogCapture log;
    vl::GameObject* object =
        vl::Instantiate(vl::TemplateRef{std::string("Templates/Sand/") + name + ".json"}, scene());
    // Ends the whole test, so the templates later in the list go unchecked once one fails to load.
    ASSERT_NE(object, nullptr);
    Step();
    ExpectNoErrors(log);
  }
}

TEST_F(ShippedSources, TheStackZoneListsItsPilesAndTheDuneKnowsItsInnerPart) {
  // Stays open to the end of the test and so covers both the stack zone and the dune.
  vl::LogCapture log;
  vl::GameObject* zoneObject = vl::Instantiate(vl::TemplateRef{"Templates/Sand/SandStack.json"}, scene());
  ASSERT_NE(zoneObject, nullptr);
  auto* zone = zoneObject->GetComponent<CollectableSandStacksManager>();
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->GetInsideSandStacks().size(), 2u);
  EXPECT_TRUE(zone->HasValidPiles());
  // No step has run since Instantiate, so the piles must already show their stock at this point.
  for (const auto& pile : zone->GetInsideSandStacks()) {
    ASSERT_TRUE(pile);
    EXPECT_GT(pile->VisualParticlesCount(), 0) << "a pile shows its stock";
  }

  vl::GameObject* duneObject = vl::Instantiate(vl::TemplateRef{"Templates/Sand/Dune.json"}, scene());
  ASSERT_NE(duneObject, nullptr);
  auto* dune = duneObject->GetComponent<SandDunes>();
  auto* part = duneObject->GetComponentInChildren<SandDunesInnerPart>();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->sandDunes.Get(), dune);
  // The tag has to be on the inner part itself, because the shovel's small volume goes by the tag
  // of the object it touches.
  EXPECT_TRUE(part->gameObject().CompareTag("SandDunes"));
  EXPECT_NE(dune->destroyableWithParticles.Get(), nullptr);
  ExpectNoErrors(log);
}

TEST_F(ShippedSources, ACrateBreaksIntoItsOwnColour) {
  vl::GameObject* crate = vl::Instantiate(vl::TemplateRef{"Templates/Sand/Crate.json"}, scene());
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->CompareTag("DestroyableObject")) << "the shovel's push volume finds it by its tag";
  auto* breakable = crate->GetComponent<DestroyableWithParticles>();
  ASSERT_NE(breakable, nullptr);
  vl::LogCapture log;
  // Passing true breaks the crate without sound. No step follows, so the crate and its renderer
  // can still be read for the colour check below.
  breakable->DestroyWithParticles(true);
  ExpectNoErrors(log);
  ASSERT_NE(breakable->lastEffect(), nullptr);
  auto* grains = breakable->lastEffect()->GetComponent<SandParticles>();
  ASSERT_NE(grains, nullptr);
  // emittedCount adds up over the uses of a pooled effect, so a plain comparison holds only for
  // its first burst.
  EXPECT_EQ(grains->emittedCount(), breakable->burstCustomCount);
  EXPECT_EQ(grains->startColor, crate->GetComponent<vl::MeshRenderer>()->color);
}

}  // namespace
}  // namespace game::testing
