#pragma once
// TransparentPainter: paints the dug track from its own transform every frame while enabled, the way the
// shovel paints under itself. The path replay moves a few of them along the recorded path, each with a
// PlayerTransparentPainterHandler whose trigger collider digs the cells it passes until "Level_Prepared".
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/dispose.h"

namespace vl {
class Collider;
}

namespace game {

class PlayerAdditionalCollisionHandler;

class TransparentPainter : public vl::Component {
 public:
  bool isNeedAutopaint = true;  // kept for data; painting follows _isEnabled
  bool _isEnabled = true;

  void SetEnabled(bool enabled) { _isEnabled = enabled; }
  bool GetEnabled() const { return _isEnabled; }

  // One stamp of the track at this object: the paint manager's transparent decal, layer "Paintable", black,
  // scale (s x w, s, s) with s = Params paintTransparentDecalScaleCoef and w = X scale / default shovel
  // width, along this object's forward. Returns the texels painted.
  int PaintOnce();

  void Update() override;
};

class PlayerTransparentPainterHandler : public vl::Component {
 public:
  vl::Ref<TransparentPainter> transparentPainter;  // on this object when unset
  vl::Ref<PlayerAdditionalCollisionHandler> playerAdditionalCollisionHandler;
  vl::Ref<vl::Collider> triggerCollider;  // digs like a cutting collider while the replay runs

  void Awake() override;      // enables the painter and adds the collider to the cutting colliders
  void OnDestroy() override;  // the collider leaves the cutting colliders
  // While the painter is enabled, what it touches goes as the vehicle made it go: an object with parts
  // bursts apart, a dune part ("SandDunes") takes its dune away at once, a breakable object breaks without
  // sound or haptic.
  void OnTriggerEnter(vl::Collider& other) override;

  void OnLevelPrepared();  // the replay is over: no more digging or painting

 private:
  EventDisposal disposal_;
};

}  // namespace game
