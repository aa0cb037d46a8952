/*
 * Builds its pile once, in Start: the authored numbers are checked, then GridPosition gives each
 * index a local place, which the spawner's transform turns into a world position. Pieces are
 * stored in index order, so entry i of pieces_ stands where GridPosition(i) put it.
 */
#include "game/sandbox/pile_spawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

glm::vec3 PileSpawner::GridPosition(int index) const {
  const int cols = std::max(1, columns);
  const int perLayer = cols * std::max(1, rows);
  const int layer = index / perLayer;
  const int row = (index % perLayer) / cols;
  const int col = index % cols;
  // Never below the size, so neighbours do not start out overlapping.
  const float pitch = std::max(spacing, size);
  const float width = pitch * static_cast<float>(cols - 1);
  const float depth = pitch * static_cast<float>(std::max(1, rows) - 1);
  // X and Z are shifted back by half the grid to centre it; Y starts half a piece up.
  return {pitch * static_cast<float>(col) - width * 0.5f, size * 0.5f + pitch * static_cast<float>(layer),
          pitch * static_cast<float>(row) - depth * 0.5f};
}

void PileSpawner::Start() {
  const std::string& who = gameObject().name();
  if (count <= 0) return;
  if (piece.empty()) {
    vl::LogError(fmt::format("PileSpawner on '{}': no piece template", who));
    return;
  }
  // Written as a negation so that a NaN size is refused as well.
  if (!(size > 0.0f) || !std::isfinite(size) || !std::isfinite(spacing)) {
    vl::LogError(fmt::format("PileSpawner on '{}': size must be a positive number of metres", who));
    return;
  }
  if (spacing < size)
    vl::LogWarning(
        fmt::format("PileSpawner on '{}': spacing {} is less than the piece size {}; pieces are "
                    "placed {} apart",
                    who, spacing, size, size));

  vl::Transform& parent = transform();
  const glm::quat rotation = parent.rotation();
  pieces_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    vl::GameObject* made =
        vl::Instantiate(piece, scene(), &parent, parent.TransformPoint(GridPosition(i)), rotation);
    // Pieces made before the failure stay in place and in pieces_.
    if (!made) return;  // Instantiate has said why; one line, not one per piece
    made->transform().SetLocalScale(glm::vec3(size));
    // With three colours, piece 4 takes colour 1; a piece without a renderer is left untinted.
    if (!colors.empty())
      if (auto* r = made->GetComponentInChildren<vl::MeshRenderer>(true))
        r->color = colors[i % colors.size()];
    pieces_.emplace_back(made);
  }
}

VL_REGISTER(PileSpawner) {
  vl::ComponentClass<PileSpawner>("PileSpawner")
      .Field("piece", &PileSpawner::piece)
      .Field("count", &PileSpawner::count)
      .Field("columns", &PileSpawner::columns)
      .Field("rows", &PileSpawner::rows)
      .Field("size", &PileSpawner::size)
      .Field("spacing", &PileSpawner::spacing)
      .Field("colors", &PileSpawner::colors);
}

}  // namespace game
