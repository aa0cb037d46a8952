#pragma once
// The collections and their items, authored in Configs/CollectionsConfig.json. A collection (a museum tab)
// pays rewardCoinsCount once when claimed complete; an item is complete at piecesCount pieces. Pieces are
// not bound to items: every picked piece fills the first unfinished item of the level's museum.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/template_ref.h"
#include "game/economy/icon.h"
#include "game/ground/object_config.h"

namespace game {

struct BaseItemData {
  std::string item_id = "unknown_id";     // identity, part of the item's preference key
  std::string itemName = "Unknown Item";  // shown for the podium
};

struct CollectionItemData : BaseItemData {
  vl::TemplateRef piecesHolderObj;  // one child per piece, in piece order, with a CollectionPieces
  std::vector<Icon> piecesSprites;  // entry i shown when the item reaches i + 1 pieces
  int piecesCount = 3;              // pieces that complete the item, at least 1
  int initPiecesCount = 1;          // the count before anything was stored, 0 to piecesCount
};

struct CollectionData {
  std::string id;              // identity: tabs, keys and zone unlocks name a collection by it
  std::string collectionName;  // shown
  Icon collectionIcon;
  int rewardCoinsCount = 0;  // coins paid once when the complete collection is claimed
};

class CollectionsConfig : public ObjectConfig {
 public:
  std::vector<CollectionData> Collections;
  std::vector<CollectionItemData> Items;

  const CollectionData* FindCollection(std::string_view id) const;  // nullptr when none has the id
  const CollectionItemData* FindItem(std::string_view id) const;
  void CheckValues(ConfigCheck& check) override;
};

}  // namespace game
