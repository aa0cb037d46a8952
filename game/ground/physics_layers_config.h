#pragma once
// PhysicsLayersConfig: the game's physics layers, their names and the pairs that never touch. Every scene's
// physics and every template's "layer" name use this table. A table the physics cannot take (more than 32
// names, a name twice, a pair naming an unknown layer) is refused.
#include "engine/physics/physics_layers.h"
#include "game/ground/object_config.h"

namespace game {

class PhysicsLayersConfig : public ObjectConfig {
 public:
  vl::PhysicsLayerTable Layers;
  vl::PhysicsLayers resolved;  // Layers as the physics takes them, made as the asset is read
  void CheckValues(ConfigCheck& check) override;
};

}  // namespace game
