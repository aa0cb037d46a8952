/*
 * Covers the GameObject changes the scene must hear about: a flip of the own active flag and a
 * newly attached component.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace vl {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), transform_(*this) {
  SetName(std::move(name));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_.RefreshActive(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, uint32_t hooks) {
  Component& c = *component;
  // The owner and hook mask are filled in before the scene sees the component.
  c.owner_ = this;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  scene_.OnComponentAdded(c);
  return c;
}

}  // namespace vl
