// Every main level ships something to find: at least one gold chest that counts on the HUD, two collection
// pieces (lying or inside a chest) and a museum whose tabs have podiums; and the levels have a chest boat
// between them. Each level is loaded as the game loads it, from the shipped data, and its registry read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/shipped_game.h"
#include "engine/assets/config_store.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/flow/custom_level_holder.h"
#include "game/flow/level_data.h"
#include "game/flow/levels_config.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_museum.h"
#include "game/meta/collection_tabs.h"
#include "game/meta/interval_reward.h"
#include "game/meta/level_handler.h"

namespace game::testing {
namespace {

struct Contents {
  bool seen = false;
  int countedChests = 0;
  int pieces = 0;
  int tabsWithPodiums = 0;
  int boats = 0;
};

// Reads the current level's registry after every frame once the level has registered (the registry fills
// over the staged start); the last frame's reading stays.
class ReadContents final : public ShippedGame {
 public:
  Contents contents;

 private:
  void AfterFrame(vl::Application& app) override {
    const CustomLevelHolder* holder = CustomLevelHolder::Instance;
    LevelHandler* level = holder ? holder->CurrentLevel.Get() : nullptr;
    if (!level || !holder->isReadyToUpdate) return;
    contents = Contents{};
    contents.seen = true;
    for (const vl::Ref<ChestWithGold>& chest : level->ChestWithGolds)
      if (chest && !chest->isDoesntCountWhenPick) ++contents.countedChests;
    contents.pieces = static_cast<int>(level->CollectionItemPieces.size() + level->CollectionItemPiecesInChests.size());
    if (const CollectionMuseum* museum = level->collectionMuseum.Get())
      if (CollectionTabsManager* tabs = museum->tabsManager.Get())
        for (const vl::Ref<CollectionTab>& tab : tabs->Tabs())
          if (tab && !tab->Podiums().empty()) ++contents.tabsWithPodiums;
    std::vector<IntervalReward*> boats;
    if (vl::Scene* scene = app.engine().activeScene()) scene->FindObjectsOfType(boats, true);
    for (const IntervalReward* boat : boats)
      if (boat->_chest) ++contents.boats;
  }
};

class ShippedLevelsTest : public ShippedGameTest {};

TEST_F(ShippedLevelsTest, EveryMainLevelHasAChestTwoPiecesAndAMuseumAndOneHasTheBoat) {
  Reset();
  std::vector<std::string> names;
  for (const auto& data : vl::ConfigStore::Global().Load<LevelsConfig>().Main)
    if (const auto* level = dynamic_cast<const TemplateLevelData*>(data.get())) {
      std::string path = level->TemplateReference.path;  // "Levels/Level1.json"
      names.push_back(path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 6));
    }
  ASSERT_GE(names.size(), 5u);
  int boats = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ReadContents game;
    EXPECT_EQ(Run(game, name, {"--level", name, "--frames", "40"}), 0);
    const Contents& c = game.contents;
    ASSERT_TRUE(c.seen) << "the level never registered";
    EXPECT_GE(c.countedChests, 1);
    EXPECT_GE(c.pieces, 2);
    EXPECT_GE(c.tabsWithPodiums, 1) << "a museum with podiums to fill";
    boats += c.boats;
  }
  EXPECT_GE(boats, 1) << "a chest boat on one of the main levels";
}

}  // namespace
}  // namespace game::testing
