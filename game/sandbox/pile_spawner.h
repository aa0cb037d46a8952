#pragma once
// PileSpawner: builds a pile of small pieces at Start, from a template of one piece (a simulated body with a
// collider and a MeshRenderer, one metre across). Pieces fill a grid centred on the spawner: `columns`
// along its X, `rows` along its Z, then further layers upward until `count` are placed; each is scaled to
// `size` metres and placed `spacing` metres from its neighbours, the lowest layer resting on the spawner's
// XZ plane. They become children of the spawner and take its rotation. With `colors` given, the pieces'
// MeshRenderers take them in turn, so a pile of one mesh and one material still shows a mix of shades and
// draws as one instanced batch.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"

namespace vl {
class GameObject;
}

namespace game {

class PileSpawner final : public vl::Component {
 public:
  // Authored.
  vl::TemplateRef piece;          // the template of one piece, e.g. "Templates/Sandbox/Piece.json"
  int count = 300;                // pieces in all; 0 = none
  int columns = 10;               // pieces along X in a row (at least 1)
  int rows = 10;                  // rows along Z in a layer (at least 1)
  float size = 0.3f;              // metres: the uniform scale of each piece
  float spacing = 0.32f;          // metres between neighbouring centres; never less than size
  std::vector<glm::vec4> colors;  // RGBA tints handed out in turn; empty = the template's colour

  // The pieces made at Start, in grid order (row by row, layer by layer); destroyed ones read null.
  const std::vector<vl::Ref<vl::GameObject>>& pieces() const { return pieces_; }
  // Where piece i of the grid goes, in the spawner's local space.
  glm::vec3 GridPosition(int index) const;

  void Start() override;

 private:
  std::vector<vl::Ref<vl::GameObject>> pieces_;
};

}  // namespace game
