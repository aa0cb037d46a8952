/*
 * Searches the current level's recorded chests and collection pieces, then the gold among the
 * level's direct children, for the nearest one still to be taken. Each candidate passes the skip
 * list and IsPending before its distance is compared. Nothing is cached between calls except the
 * skip list, so a pickup drops out as soon as its own state says it was taken.
 */
#include "game/sale/pickup_finder.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/gold.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"

namespace game {

// The first matching component decides. Gold already sent to the player, or marked to be sent by
// itself, is not worth driving to.
bool PickupFinder::IsPending(const vl::GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  if (const auto* chest = object.GetComponent<ChestWithGold>()) return !chest->IsCollected;
  if (const auto* piece = object.GetComponent<CollectionItemPiece>()) return !piece->GetIsPicked();
  if (const auto* gold = object.GetComponent<Gold>()) return !gold->isSendedToPlayer && !gold->isNeedAutoSendToPlayer;
  return false;
}

bool PickupFinder::IsSkipped(const vl::GameObject& object) const {
  for (const vl::Ref<vl::GameObject>& s : skipped_)
    if (s.Get() == &object) return true;
  return false;
}

void PickupFinder::Skip(vl::GameObject& object) {
  // Holds at most kSkipRoom (32) entries, the room reserved by the constructor, so the list never
  // reallocates; further calls change nothing.
  if (skipped_.size() < kSkipRoom) skipped_.emplace_back(&object);
}

vl::GameObject* PickupFinder::Next(const vl::Engine& engine, const glm::vec3& position, float radius) const {
  const ILevelContents* contents = engine.Get<ILevelContents>();
  const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
  if (!level || !level->contentsFound()) return nullptr;
  vl::GameObject* best = nullptr;
  // Starting at the radius makes it the limit: with radius 10, a pickup at exactly 10 is refused,
  // one at 8 is taken, and a later one also at 8 does not replace it.
  float bestDistance = radius;
  auto consider = [&](vl::GameObject& object) {
    if (IsSkipped(object) || !IsPending(object)) return;
    const float d = glm::distance(object.transform().position(), position);
    if (d < bestDistance) {
      bestDistance = d;
      best = &object;
    }
  };
  for (const vl::Ref<ChestWithGold>& chest : level->ChestWithGolds)
    if (chest) consider(chest->gameObject());
  for (const vl::Ref<CollectionItemPiece>& piece : level->CollectionItemPieces)
    if (piece) consider(piece->gameObject());
  // Thrown gold lands among the level's own objects.
  for (vl::Transform* child : level->transform().children())
    if (child->gameObject().GetComponent<Gold>()) consider(child->gameObject());
  return best;
}

}  // namespace game
