/*
 * Keeps an item's piece count in the preferences and brings its model in line with it. Resolve
 * ties the component to its config entry and key, AddCollectionPiecesInCount writes the count, and
 * UpdatePiecesVisual redraws when the count differs from shownCount_. Items with the same key
 * share one stored count, so after a change the other item only needs redrawing. Without config
 * data the count reads 0, and adding and drawing do nothing.
 */
#include "game/meta/collection_item.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/digging/move_to_transform.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_museum.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/prefs.h"

namespace game {

// The renderer is matched by the object it sits on, so one on a child of the piece does not count.
// Only the first match is coloured; with none, an error is logged and nothing changes.
void CollectionPieces::SetCollectionPieceObjMaterial(vl::GameObject& piece, const glm::vec4& material) {
  for (const vl::Ref<vl::MeshRenderer>& r : meshRenderers) {
    if (r && &r->gameObject() == &piece) {
      r->color = material;
      return;
    }
  }
  vl::LogError("Collection piece with this obj not found!");
}

void CollectionItem::Resolve() {
  if (resolved_) return;
  // Set before the lookup, so an id that is not found is logged once and not searched for again.
  resolved_ = true;
  data_ = ObjectConfig::GetConfig<CollectionsConfig>().FindItem(collectionItemData);
  if (!data_)
    vl::LogError(fmt::format("{}: CollectionItem: no item '{}' in CollectionsConfig", gameObject().name(),
                             collectionItemData));
  else
    key_ = piecesPrefsKeyPrefix + data_->item_id;
  // -1 reads as "never stored": made now, the key costs nothing when the first piece is stored in play.
  if (data_ && !Prefs().HasKey(key_)) Prefs().SetInt(key_, -1);
}

void CollectionItem::Awake() {
  // Has to come before the drawing below, which returns at once while data_ is null. It does
  // nothing if the museum has resolved the item already.
  Resolve();
  if (isOnPodium) {
    if (MoveToTransform* mover = moveToTransform.Get()) mover->SetEnabled(false);
    if (vl::Collider* trigger = triggerCollider.Get()) trigger->SetEnabled(false);
  }
  UpdatePiecesVisual();
}

int CollectionItem::GetCurrentPiecesCount() const {
  if (!data_) return 0;
  const int stored = Prefs().GetInt(key_, -1);
  // A negative value means never stored, while a stored 0 is a real count: with initPiecesCount 1,
  // -1 gives 1 and 0 gives 0.
  return stored < 0 ? data_->initPiecesCount : stored;
}

int CollectionItem::GetTargetPiecesCount() const { return data_ ? data_->piecesCount : 0; }

bool CollectionItem::GetIsComplete() const { return data_ && GetCurrentPiecesCount() >= data_->piecesCount; }

void CollectionItem::AddCollectionPiecesInCount(int count) {
  if (!data_) return;
  const int old = GetCurrentPiecesCount();
  // Pieces above the cap are dropped: 2 of 3 plus 2 more gives 3.
  const int now = std::min(old + count, data_->piecesCount);
  // The first write replaces the -1, and from then on the count no longer follows initPiecesCount.
  Prefs().SetInt(key_, now);
  if (now != old) {
    if (!isOnPodium) {
      // The podium item shows the same key; it only needs its look refreshed.
      const ILevelContents* contents = engine().Get<ILevelContents>();
      const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
      CollectionMuseum* museum = level ? level->collectionMuseum.Get() : nullptr;
      CollectionItem* onPodium = museum ? museum->GetCollectionItemOnPodiumWithData(*data_) : nullptr;
      if (!onPodium)
        vl::LogError("Item clone on museum podium missing!");
      else if (onPodium != this)
        onPodium->UpdatePiecesVisual();
    }
    char line[128];
    // Writes into a fixed buffer to spare a heap allocation in play. n.size is the length the
    // whole text needs, which may exceed the buffer, hence the min below.
    const auto n = fmt::format_to_n(line, sizeof line, "collection item, piece added! [ {} / {} ]", now,
                                    data_->piecesCount);
    vl::Log(std::string_view(line, std::min(n.size, sizeof line)));
  }
  UpdatePiecesVisual();
}

void CollectionItem::UpdatePiecesVisual() {
  if (!data_) return;
  // The model is made on the first call and kept; later calls only change its children.
  if (!spawnedPiecesHolderObj_ && !data_->piecesHolderObj.empty()) {
    vl::GameObject* made = vl::Instantiate(data_->piecesHolderObj, scene(), &transform());
    if (made) {
      made->transform().SetLocalPosition(glm::vec3(0.0f));
      spawnedPiecesHolderObj_ = made;
      collectionPieces_ = made->GetComponent<CollectionPieces>();
    }
  }
  const int n = GetCurrentPiecesCount();
  // The museum calls this from its Update, so an unchanged count has to end here cheaply.
  if (n == shownCount_ || !spawnedPiecesHolderObj_) return;
  shownCount_ = n;
  const bool complete = n >= data_->piecesCount;
  CollectionPieces* pieces = collectionPieces_.Get();
  const auto& children = spawnedPiecesHolderObj_->transform().children();
  for (size_t i = 0; i < children.size(); ++i) {
    vl::GameObject& child = children[i]->gameObject();
    if (n == 0) {
      child.SetActive(false);
      continue;
    }
    child.SetActive(true);
    const int index = static_cast<int>(i);
    // With 2 of 3 pieces, children 0 and 1 are lit and child 2 is in shadow. The marks under child
    // 1, the last lit one, are hidden because the item is incomplete; at 3 of 3 the marks under
    // child 2 are shown.
    if (pieces) index <= n - 1 ? pieces->SetCollectionPieceUnlocked(child) : pieces->SetCollectionPieceLocked(child);
    if (index == n - 1)
      for (vl::Transform* mark : child.transform().children()) mark->gameObject().SetActive(complete);
  }
}

void CollectionPodium::Update() {
  const CollectionItem* item = collectionItem.Get();
  if (!item) return;
  const bool found = item->GetCurrentPiecesCount() != 0;
  if (vl::GameObject* block = lockedBlockTrans.Get()) {
    // Polled each frame, so the block and the label are written only when they differ from the
    // wanted state.
    if (block->activeSelf() == found) block->SetActive(!found);
  }
  if (vl::UiText* label = headerLabel.Get()) {
    const std::string& name = found && item->GetCollectionItemData() ? item->GetCollectionItemData()->itemName
                                                                     : std::string();
    if (label->text != name) label->text = name;
  }
}

VL_REGISTER(CollectionItem) {
  vl::ComponentClass<CollectionPieces>("CollectionPieces")
      .Field("meshRenderers", &CollectionPieces::meshRenderers)
      .Field("unlockedMaterial", &CollectionPieces::unlockedMaterial)
      .Field("shadowMaterial", &CollectionPieces::shadowMaterial);
  vl::ComponentClass<CollectionItem>("CollectionItem")
      .Field("collectionItemData", &CollectionItem::collectionItemData)
      .Field("moveToTransform", &CollectionItem::moveToTransform)
      .Field("triggerCollider", &CollectionItem::triggerCollider)
      .Field("isOnPodium", &CollectionItem::isOnPodium)
      .Field("piecesPrefsKeyPrefix", &CollectionItem::piecesPrefsKeyPrefix);
  vl::ComponentClass<CollectionPodium>("CollectionPodium")
      .Field("collectionItem", &CollectionPodium::collectionItem)
      .Field("headerLabel", &CollectionPodium::headerLabel)
      .Field("lockedBlockTrans", &CollectionPodium::lockedBlockTrans);
}

}  // namespace game
