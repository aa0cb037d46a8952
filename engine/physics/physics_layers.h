#pragma once
// The 32 physics layers: their names (from data) and which pairs of layers collide. Every collider lives on
// one layer; contacts, triggers and queries between two layers happen only when the matrix allows it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_types.h"

namespace vl {

// Two layers, by name, that do not collide.
struct PhysicsLayerPair {
  std::string first;
  std::string second;
};

// The authored layer table, as a configuration file holds it (registered as the record "PhysicsLayerTable").
// `names[i]` names layer i ("" = unused); `ignoredPairs` lists the pairs that do not collide (every other
// pair does).
struct PhysicsLayerTable {
  std::vector<std::string> names;
  std::vector<PhysicsLayerPair> ignoredPairs;
};

class PhysicsLayers {
 public:
  PhysicsLayers();  // layer 0 is "Default"; every pair collides

  // Replaces names and matrix from a table. `source` names the file for error lines. Errors (more than 32
  // names, a duplicate name, an unknown name in a pair) are logged as "<source>: <path>: <problem>" and the
  // offending entry is skipped; returns false when there was any.
  bool Configure(const PhysicsLayerTable& table, std::string_view source);

  int LayerIndex(std::string_view name) const;    // -1 for an unknown name
  const std::string& LayerName(int layer) const;  // "" for an unnamed or out-of-range layer
  void SetLayerName(int layer, std::string name);

  // The mask of the named layers; an unknown name is logged and left out.
  uint32_t MaskOf(std::initializer_list<std::string_view> names) const;

  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collides);  // symmetric
  uint32_t CollisionMask(int layer) const;        // bit j set = layer collides with layer j

  uint32_t revision() const { return revision_; }  // changes whenever the matrix changes

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<uint32_t, kLayerCount> matrix_;
  uint32_t revision_ = 0;
};

// A layer index in range: out-of-range values are a programming error, clamped to 0 in release builds.
int ClampLayer(int layer);

}  // namespace vl
