#pragma once
// Which frame hooks a component class overrides, found at compile time so the scene calls only those.
#include <cstdint>
#include <type_traits>

namespace vl {

class Collider;
class Collision;
class Component;

enum HookBits : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookApplicationEvents = 1u << 3,  // OnApplicationFocus / OnApplicationPause
  // Stay events come every fixed step for every touching pair (thousands with a spill of sand pieces on the
  // ground): delivered only to classes that listen to them.
  kHookTriggerStay = 1u << 4,
  kHookCollisionStay = 1u << 5,
};

// A class overrides a hook when the member named by &T::Hook is declared in T or a base below Component
// (its pointer type then names that class, not Component). Hooks must be public for this to see them.
template <class T>
constexpr uint32_t HooksOf() {
  uint32_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
                !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
    mask |= kHookApplicationEvents;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
    mask |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>)
    mask |= kHookCollisionStay;
  return mask;
}

}  // namespace vl
