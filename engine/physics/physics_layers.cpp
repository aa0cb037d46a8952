/*
 * Keeps the layer names and a symmetric collision matrix with one 32-bit row per layer, where bit
 * j allows layer j. Configure replaces both: names first, because pairs are looked up by name,
 * then an all-colliding matrix from which SetCollides clears the ignored pairs. `revision_` grows
 * with matrix changes, so a reader can compare numbers instead of rows.
 */
#include "engine/physics/physics_layers.h"

#include <fmt/format.h>

#include <cassert>

#include "engine/core/log.h"

namespace vl {

int ClampLayer(int layer) {
  // With asserts compiled out, 40 becomes layer 0, not the nearest layer 31.
  assert(layer >= 0 && layer < kLayerCount && "physics layer out of range");
  return (layer >= 0 && layer < kLayerCount) ? layer : 0;
}

PhysicsLayers::PhysicsLayers() {
  names_[0] = "Default";
  matrix_.fill(kAllLayers);
}

bool PhysicsLayers::Configure(const PhysicsLayerTable& table, std::string_view source) {
  bool ok = true;
  // Starts empty, so slots the table doesn't fill lose their old names, "Default" included.
  std::array<std::string, kLayerCount> names;
  for (size_t i = 0; i < table.names.size(); ++i) {
    const std::string& name = table.names[i];
    if (i >= static_cast<size_t>(kLayerCount)) {
      LogError(
          fmt::format("{}: names[{}]: at most {} layers, \"{}\" is ignored", source, i, kLayerCount, name));
      ok = false;
      continue;
    }
    if (!name.empty()) {
      bool duplicate = false;
      // The first use keeps the name; the later slot stays unnamed.
      for (size_t j = 0; j < i; ++j) duplicate |= names[j] == name;
      if (duplicate) {
        LogError(fmt::format("{}: names[{}]: layer name \"{}\" is used twice", source, i, name));
        ok = false;
        continue;
      }
    }
    names[i] = name;
  }
  names_ = names;
  matrix_.fill(kAllLayers);
  for (size_t i = 0; i < table.ignoredPairs.size(); ++i) {
    const std::string& first = table.ignoredPairs[i].first;
    const std::string& second = table.ignoredPairs[i].second;
    const int a = LayerIndex(first);
    const int b = LayerIndex(second);
    if (a < 0 || b < 0) {
      LogError(fmt::format("{}: ignoredPairs[{}]: unknown layer \"{}\"", source, i, a < 0 ? first : second));
      ok = false;
      continue;
    }
    SetCollides(a, b, false);
  }
  // The fill above bypasses SetCollides, so the change is counted here even without ignored pairs.
  ++revision_;
  return ok;
}

int PhysicsLayers::LayerIndex(std::string_view name) const {
  // Unused slots hold "", which would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& PhysicsLayers::LayerName(int layer) const {
  static const std::string empty;
  return (layer >= 0 && layer < kLayerCount) ? names_[layer] : empty;
}

void PhysicsLayers::SetLayerName(int layer, std::string name) { names_[ClampLayer(layer)] = std::move(name); }

uint32_t PhysicsLayers::MaskOf(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int i = LayerIndex(name);
    if (i < 0) {
      LogError(fmt::format("physics: unknown layer \"{}\" in a layer mask", name));
      continue;
    }
    // Layers 0 and 3 give 1 | 8 = 9.
    mask |= 1u << i;
  }
  return mask;
}

bool PhysicsLayers::Collides(int a, int b) const { return (matrix_[ClampLayer(a)] >> ClampLayer(b)) & 1u; }

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  // An unchanged pair leaves `revision_` alone. Otherwise both rows change, so Collides(a, b)
  // equals Collides(b, a).
  if (Collides(a, b) == collides) return;
  if (collides) {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
  ++revision_;
}

uint32_t PhysicsLayers::CollisionMask(int layer) const { return matrix_[ClampLayer(layer)]; }

}  // namespace vl
