/*
 * Paints track decals and breaks what a trigger touches while a path is replayed. The handler
 * switches the painter on and lends its collider to the collision handler in Awake, then takes
 * both back when the level is prepared. The painter's _isEnabled flag is shared: Update reads it
 * to paint, and OnTriggerEnter reads it to decide whether touched objects break.
 */
#include "game/digging/vehicle/transparent_painter.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/params.h"
#include "game/digging/player_shovel.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/toolkit/component_registry.h"

namespace game {

int TransparentPainter::PaintOnce() {
  PaintManager* paint = PaintManager::Instance;
  if (!paint) return 0;
  const float s = Params::Instance ? Params::Instance->paintTransparentDecalScaleCoef : 0.45f;
  // Width follows the object's world X scale: at twice the shovel's initial width w is 2, which
  // doubles the decal's first axis and leaves the other two at s.
  const float w = transform().lossyScale().x / PlayerShovel::InitScaleX();
  return paint->DrawDecalInPosition(paint->decalTransparent, transform().position(), glm::vec4(0, 0, 0, 1),
                                    PaintManager::PaintableMask(), glm::vec3(s * w, s, s),
                                    transform().forward());
}

void TransparentPainter::Update() {
  if (_isEnabled) PaintOnce();
}

void PlayerTransparentPainterHandler::Awake() {
  // A painter assigned in the data wins over the one on this object.
  if (!transparentPainter) transparentPainter = gameObject().GetComponent<TransparentPainter>();
  if (TransparentPainter* p = transparentPainter.Get()) p->SetEnabled(true);
  if (PlayerAdditionalCollisionHandler* h = playerAdditionalCollisionHandler.Get())
    if (vl::Collider* c = triggerCollider.Get()) h->AddColliderToCheck(c);
  EventManager::Add(GameFlowEvents::kLevelPrepared,
                    MakeCallback(this, &PlayerTransparentPainterHandler::OnLevelPrepared))
      .AddTo(disposal_);
}

// Switching the painter off also ends the breaking in OnTriggerEnter, which tests the same flag.
void PlayerTransparentPainterHandler::OnLevelPrepared() {
  if (PlayerAdditionalCollisionHandler* h = playerAdditionalCollisionHandler.Get())
    if (vl::Collider* c = triggerCollider.Get()) h->RemoveColliderToCheck(c);
  if (TransparentPainter* p = transparentPainter.Get()) p->SetEnabled(false);
}

// The object can be destroyed before the level is prepared, so the collider is withdrawn here as
// well. After OnLevelPrepared this is a second removal of the same collider, which
// RemoveColliderToCheck has to tolerate.
void PlayerTransparentPainterHandler::OnDestroy() {
  disposal_.Dispose();
  if (PlayerAdditionalCollisionHandler* h = playerAdditionalCollisionHandler.Get())
    if (vl::Collider* c = triggerCollider.Get()) h->RemoveColliderToCheck(c);
}

void PlayerTransparentPainterHandler::OnTriggerEnter(vl::Collider& other) {
  TransparentPainter* p = transparentPainter.Get();
  if (!p || !p->GetEnabled()) return;
  const vl::GameObject& object = other.gameObject();
  // The order settles objects that fit several cases: parts first, then the dune tag, then the
  // breakable component. An object whose DestroyableExploseAparts has no parts falls through to
  // the later tests.
  if (DestroyableExploseAparts* aparts = ComponentRegistry<DestroyableExploseAparts>::Find(object);
      aparts && aparts->HasParts()) {
    aparts->DestroyAndExploseInnerParts();
  } else if (object.CompareTag("SandDunes")) {
    // The collider belongs to a piece under the dune, so its parent is destroyed, taking all the
    // pieces along. A piece without a parent is left as it is.
    if (vl::Transform* parent = other.transform().parent()) scene().Destroy(parent->gameObject());
  } else if (DestroyableWithParticles* breakable =
                 ComponentRegistry<DestroyableWithParticles>::Find(object)) {
    breakable->DestroyWithParticles(true);  // a replay breaks what the vehicle broke, silently
  }
}

VL_REGISTER(TransparentPainter) {
  vl::ComponentClass<TransparentPainter>("TransparentPainter")
      .Field("isNeedAutopaint", &TransparentPainter::isNeedAutopaint)
      .Field("_isEnabled", &TransparentPainter::_isEnabled);
  vl::ComponentClass<PlayerTransparentPainterHandler>("PlayerTransparentPainterHandler")
      .Field("transparentPainter", &PlayerTransparentPainterHandler::transparentPainter)
      .Field("playerAdditionalCollisionHandler",
             &PlayerTransparentPainterHandler::playerAdditionalCollisionHandler)
      .Field("triggerCollider", &PlayerTransparentPainterHandler::triggerCollider);
}

}  // namespace game
