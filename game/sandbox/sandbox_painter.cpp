/*
 * Stamps a decal into a paintable surface along the path its object takes. Each LateUpdate passes
 * three gates, a live surface, enough movement since the last stamp and a height within reach,
 * before Paint is called. The position of the last attempt carries over between frames and spaces
 * the stamps.
 */
#include "game/sandbox/sandbox_painter.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/components/paintable_renderer.h"

namespace game {

void SandboxPainter::Start() {
  if (!surface)
    vl::LogWarning(fmt::format("SandboxPainter on '{}': no surface to paint", gameObject().name()));
}

void SandboxPainter::LateUpdate() {
  vl::PaintableRenderer* sand = surface.Get();
  if (!sand || !sand->isActiveAndEnabled()) return;

  const glm::vec3 at = transform().position();
  // hasStamped_ lets the first stamp through wherever the object starts, since lastStamp_ begins
  // at the origin.
  if (hasStamped_ && glm::distance(at, lastStamp_) < minDistance) return;

  const vl::Transform& plane = sand->transform();
  const glm::vec3 normal = plane.up();
  const float height = glm::dot(at - plane.position(), normal);
  // Height is signed, so with reach 1.5 an object 1.2 below the plane still paints. NaN would pass
  // the comparison, hence isfinite.
  if (!std::isfinite(height) || std::abs(height) > reach) return;

  vl::Decal decal;
  decal.shape = shape;
  decal.blend = vl::DecalBlend::Paint;
  decal.color = color;
  decal.scale = glm::vec3(size, depth);
  decal.softness = softness;
  // The stamp projects along its +Z: into the plane, with its Y along the object's nose.
  const glm::quat rotation = vl::LookRotation(-normal, transform().forward());
  const int written = sand->Paint(at - height * normal, rotation, decal, priority);

  // Remembered even when Paint wrote nothing, so the next attempt also waits for minDistance.
  lastStamp_ = at;
  hasStamped_ = true;
  if (written > 0) {
    ++stamps_;
    texels_ += written;
  }
}

VL_REGISTER(SandboxPainter) {
  // The painting kit's shapes by name; registering again only replaces the same table.
  vl::RegisterEnum<vl::DecalShape>("DecalShape",
                                   {{"Circle", vl::DecalShape::Circle}, {"Square", vl::DecalShape::Square}});
  vl::ComponentClass<SandboxPainter>("SandboxPainter")
      .Field("surface", &SandboxPainter::surface)
      .Field("shape", &SandboxPainter::shape)
      .Field("color", &SandboxPainter::color)
      .Field("size", &SandboxPainter::size)
      .Field("depth", &SandboxPainter::depth)
      .Field("softness", &SandboxPainter::softness)
      .Field("priority", &SandboxPainter::priority)
      .Field("reach", &SandboxPainter::reach)
      .Field("minDistance", &SandboxPainter::minDistance);
}

}  // namespace game
