#pragma once
// LoaderCanvas: the full-screen loading cover of the game scene, shown while a level is being built.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class LoaderCanvas : public vl::Component {
 public:
  static LoaderCanvas* Instance;
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  void ShowInner() { gameObject().SetActive(true); }
  void HideInner() { gameObject().SetActive(false); }
};

}  // namespace game
