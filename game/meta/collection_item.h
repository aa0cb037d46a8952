#pragma once
// One collection item and its look: CollectionItem keeps the item's piece count under
// "collection_pieces_count_id_" + item_id (absent or -1: the item's initPiecesCount) and shows that many
// pieces of its pieces template lit, the rest in shadow; the last lit piece shows its own children once the
// item is complete. CollectionPodium stands an item in the museum: a locked block while it has no piece,
// its name once it has one.
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Collider;
class MeshRenderer;
class UiText;
}  // namespace vl

namespace game {

struct CollectionItemData;
class MoveToTransform;

// On a pieces template: the renderers of its pieces and their two looks.
class CollectionPieces : public vl::Component {
 public:
  std::vector<vl::Ref<vl::MeshRenderer>> meshRenderers;
  glm::vec4 unlockedMaterial{1.0f, 0.85f, 0.3f, 1.0f};  // colour of a found piece
  glm::vec4 shadowMaterial{0.25f, 0.25f, 0.3f, 1.0f};   // colour of a piece still missing

  void SetCollectionPieceObjMaterial(vl::GameObject& piece, const glm::vec4& material);
  void SetCollectionPieceLocked(vl::GameObject& piece) { SetCollectionPieceObjMaterial(piece, shadowMaterial); }
  void SetCollectionPieceUnlocked(vl::GameObject& piece) {
    SetCollectionPieceObjMaterial(piece, unlockedMaterial);
  }
};

class CollectionItem : public vl::Component {
 public:
  std::string collectionItemData;  // the item's id in CollectionsConfig
  vl::Ref<MoveToTransform> moveToTransform;
  vl::Ref<vl::Collider> triggerCollider;
  bool isOnPodium = false;
  std::string piecesPrefsKeyPrefix = "collection_pieces_count_id_";

  int GetCurrentPiecesCount() const;  // 0 for an item whose data is missing
  int GetTargetPiecesCount() const;   // piecesCount; 0 without data
  bool GetIsComplete() const;         // false without data
  // Raises the count by `count`, capped at piecesCount, and stores it; an item off the podiums passes the
  // pieces on to the museum's item with the same data.
  void AddCollectionPiecesInCount(int count);
  void UpdatePiecesVisual();
  const CollectionItemData* GetCollectionItemData() const { return data_; }

  // Resolves its data and key once. The museum calls it for every podium item at set-up: the items of a
  // tab that is not shown never wake, yet pieces fill them all the same.
  void Resolve();
  void Awake() override;  // resolves its data; on a podium, its mover and trigger off; shows its pieces

 private:
  bool resolved_ = false;
  const CollectionItemData* data_ = nullptr;
  std::string key_;
  vl::Ref<vl::GameObject> spawnedPiecesHolderObj_;
  vl::Ref<CollectionPieces> collectionPieces_;
  int shownCount_ = -1;  // the count the visual shows; -1: not drawn yet
};

class CollectionPodium : public vl::Component {
 public:
  vl::Ref<CollectionItem> collectionItem;
  vl::Ref<vl::UiText> headerLabel;         // optional
  vl::Ref<vl::GameObject> lockedBlockTrans;  // shown while the item has no piece

  CollectionItem* GetCollectionItem() const { return collectionItem.Get(); }
  void Update() override;
};

}  // namespace game
