// The render components as data files name them.
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/components/paintable_sphere.h"
#include "engine/render/components/render_environment.h"

namespace vl {

// The strings are the names that data files use, so changing one breaks the data that has it,
// while a C++ member can be renamed as long as its pointer here follows.
VL_REGISTER(RenderComponents) {
  RegisterEnum<MeshKind>("MeshKind", {{"Box", MeshKind::Box},
                                      {"Sphere", MeshKind::Sphere},
                                      {"Cylinder", MeshKind::Cylinder},
                                      {"Capsule", MeshKind::Capsule},
                                      {"Plane", MeshKind::Plane}});
  RegisterEnum<SkyMode>("SkyMode", {{"Color", SkyMode::Color}, {"Gradient", SkyMode::Gradient}});

  // The lens values are registered with no range check here; Camera::view() clamps them when they
  // are used.
  ComponentClass<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  ComponentClass<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
  // The custom mesh and material handles have no name here: they are set from code through SetMesh
  // and SetMaterial.
  ComponentClass<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("transparent", &MeshRenderer::transparent)
      .Field("lit", &MeshRenderer::lit);
  // Each of these is copied by RenderEnvironment::settings(), so a new field needs a line there
  // too.
  ComponentClass<RenderEnvironment>("RenderEnvironment")
      .Field("skyMode", &RenderEnvironment::skyMode)
      .Field("skyColor", &RenderEnvironment::skyColor)
      .Field("skyTop", &RenderEnvironment::skyTop)
      .Field("skyBottom", &RenderEnvironment::skyBottom)
      .Field("fogEnabled", &RenderEnvironment::fogEnabled)
      .Field("fogColor", &RenderEnvironment::fogColor)
      .Field("fogStart", &RenderEnvironment::fogStart)
      .Field("fogEnd", &RenderEnvironment::fogEnd)
      .Field("ambient", &RenderEnvironment::ambient);
  // The texture size is read in Awake, so it must be set before then; radius is read at each
  // Paint, and fillColor again at each Clear.
  ComponentClass<PaintableSphere>("PaintableSphere")
      .Field("textureWidth", &PaintableSphere::textureWidth)
      .Field("textureHeight", &PaintableSphere::textureHeight)
      .Field("radius", &PaintableSphere::radius)
      .Field("fillColor", &PaintableSphere::fillColor);
  // Awake fixes the texture size, transparent and lit in the surface and material; color is read
  // at every Render, so it can change at run time.
  ComponentClass<PaintableRenderer>("PaintableRenderer")
      .Field("textureWidth", &PaintableRenderer::textureWidth)
      .Field("textureHeight", &PaintableRenderer::textureHeight)
      .Field("planeSize", &PaintableRenderer::planeSize)
      .Field("fillColor", &PaintableRenderer::fillColor)
      .Field("color", &PaintableRenderer::color)
      .Field("transparent", &PaintableRenderer::transparent)
      .Field("lit", &PaintableRenderer::lit);
}

}  // namespace vl
