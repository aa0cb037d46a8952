/*
 * Finds collections and items by id, checks the authored numbers and registers the config's
 * records. The lookups return pointers into the two vectors, so a result holds only while its
 * vector is neither resized nor replaced. CollectionItem keeps such a pointer from its Resolve on.
 */
#include "game/meta/collection_data.h"

#include <fmt/format.h>

#include "engine/core/registry.h"
#include "game/ground/config_check.h"

namespace game {

// Ids are compared exactly and in list order, so of two entries with the same id the first is
// found.
const CollectionData* CollectionsConfig::FindCollection(std::string_view id) const {
  for (const CollectionData& c : Collections)
    if (c.id == id) return &c;
  return nullptr;
}

const CollectionItemData* CollectionsConfig::FindItem(std::string_view id) const {
  for (const CollectionItemData& item : Items)
    if (item.item_id == id) return &item;
  return nullptr;
}

void CollectionsConfig::CheckValues(ConfigCheck& check) {
  for (size_t i = 0; i < Items.size(); ++i) {
    CollectionItemData& item = Items[i];
    // piecesCount is checked first because it is the upper bound of the next check: with 5 pieces,
    // initPiecesCount may be 0 to 5.
    check.Clamp(fmt::format("Items[{}].piecesCount", i), item.piecesCount, 1, 100);
    check.Clamp(fmt::format("Items[{}].initPiecesCount", i), item.initPiecesCount, 0, item.piecesCount);
  }
  for (size_t i = 0; i < Collections.size(); ++i)
    check.Clamp(fmt::format("Collections[{}].rewardCoinsCount", i), Collections[i].rewardCoinsCount, 0,
                1000000000);
}

VL_REGISTER(CollectionsConfig) {
  vl::Record<BaseItemData>("BaseItemData")
      .Field("item_id", &BaseItemData::item_id)
      .Field("itemName", &BaseItemData::itemName);
  // item_id and itemName come in through the Base entry and are not listed again.
  vl::Record<CollectionItemData>("CollectionItemData")
      .Base<BaseItemData>()
      .Field("piecesHolderObj", &CollectionItemData::piecesHolderObj)
      .Field("piecesSprites", &CollectionItemData::piecesSprites)
      .Field("piecesCount", &CollectionItemData::piecesCount)
      .Field("initPiecesCount", &CollectionItemData::initPiecesCount);
  vl::Record<CollectionData>("CollectionData")
      .Field("id", &CollectionData::id)
      .Field("collectionName", &CollectionData::collectionName)
      .Field("collectionIcon", &CollectionData::collectionIcon)
      .Field("rewardCoinsCount", &CollectionData::rewardCoinsCount);
  vl::Record<CollectionsConfig>("CollectionsConfig")
      .Base<ObjectConfig>()
      .Field("Collections", &CollectionsConfig::Collections)
      .Field("Items", &CollectionsConfig::Items);
}

}  // namespace game
