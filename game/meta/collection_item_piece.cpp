/*
 * Takes a piece from its appearance to a filled museum item. OnEnable starts the delay and decides
 * on the autopick, Update ends the delay, PickByPlayer starts the flight, and Arrive does the
 * counting and filling. isPicked_ is set once and never cleared here, so a piece is picked one
 * time at most.
 */
#include "game/meta/collection_item_piece.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/meta/collection_item.h"
#include "game/meta/collection_museum.h"
#include "game/meta/gui_collections_panel.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/component_registry.h"

namespace game {
namespace {
Player* CurrentPlayer(const vl::Engine& engine) {
  const ILevelContents* contents = engine.Get<ILevelContents>();
  return contents ? contents->CurrentPlayer() : nullptr;
}
}  // namespace

void CollectionItemPiece::OnEnable() {
  if (isPicked_) return;
  pickAvailableDelayTimer = Timer(pickAvailableDelay);
  // A delay that is already over makes the piece available at once, without waiting for Update.
  isAvailableToPick = pickAvailableDelayTimer.IsFinish();
  const Player* player = CurrentPlayer(engine());
  // Measured only now, when the piece appears: at 2.4 m from the vehicle it will pick itself, at
  // exactly 2.5 m it will not, and driving closer later does not change that.
  isNeedAutopick =
      player && glm::distance(player->transform().position(), transform().position()) < distToAutopickByPlayer;
}

void CollectionItemPiece::Update() {
  if (isPicked_) return;
  pickAvailableDelayTimer.Update(static_cast<float>(engine().time().deltaTime));
  if (!pickAvailableDelayTimer.IsFinish()) return;
  isAvailableToPick = true;
  if (isNeedAutopick) PickByPlayer();
}

void CollectionItemPiece::PickByPlayer() {
  if (!isAvailableToPick || isPicked_) return;
  // Set before the flight starts, so another contact on the way cannot pick the piece a second
  // time.
  isPicked_ = true;
  Player* player = CurrentPlayer(engine());
  MoveToTransform* mover = moveToTransform.Get();
  // Without a player or a mover there is no flight, and the piece arrives within this call.
  if (player && mover)
    mover->StartMoveTo(player->transform(), kFlightSpeed, [this] { Arrive(); });
  else
    Arrive();
}

namespace {
int g_picked = 0;
}
int CollectionItemPiece::pickedCount() { return g_picked; }

void CollectionItemPiece::Arrive() {
  ++g_picked;
  if (GuiCollectionsPanel::Instance) GuiCollectionsPanel::Instance->ShowTreasureButton();
  const ILevelContents* contents = engine().Get<ILevelContents>();
  const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
  CollectionMuseum* museum = level ? level->GetCollectionMuseum() : nullptr;
  // The level's picked count rises only together with an item; g_picked above counts the piece
  // either way.
  if (CollectionItem* item = museum ? museum->GetAvailableToFillCollectionItemOnPodium() : nullptr) {
    item->AddCollectionPiecesInCount(1);
    Player* player = contents ? contents->CurrentPlayer() : nullptr;
    if (PlayerInfoStats* stats = player ? player->InfoStats.Get() : nullptr) ++stats->curLevelPickedCollections;
  }
  SoundPlayer::PlaySoundFx("Resource_Collected");
  // Hidden, not destroyed. Should it be enabled again, OnEnable and Update return early because
  // isPicked_ stays set.
  gameObject().SetActive(false);
}

void CollectionItemPiece::Awake() {
  ComponentRegistry<CollectionItemPiece>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void CollectionItemPiece::OnDestroy() {
  ComponentRegistry<CollectionItemPiece>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(CollectionItemPiece) {
  vl::ComponentClass<CollectionItemPiece>("CollectionItemPiece")
      .Field("pickAvailableDelay", &CollectionItemPiece::pickAvailableDelay)
      .Field("distToAutopickByPlayer", &CollectionItemPiece::distToAutopickByPlayer)
      .Field("moveToTransform", &CollectionItemPiece::moveToTransform);
}

}  // namespace game
