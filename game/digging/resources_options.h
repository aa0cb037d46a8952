#pragma once
// ResourcesOptions: the table of sand kinds, one row per ResourceType: how hard the sand is to dig (the
// vehicle's slow-down), what one unit of it sells for and its colour. One per game scene; authored as a
// template (Templates/Resources/ResourcesOptions.json) whose list replaces the constructor's default rows.
#include <bitset>
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "game/digging/resource_type.h"

namespace game {

// One row of the table.
struct ResourceInfo {
  ResourceType resType = ResourceType::PINK;
  float digSlowdownValue = 1.0f;  // compared with the vehicle's cutting capacity (1 .. ~100); above it slows
  int32_t coinsCount = 1;         // coins paid for one unit at a sale zone
  glm::vec4 Color{0.0f};          // RGBA 0..1 of pieces and units of this kind
};

class ResourcesOptions final : public vl::Component {
 public:
  static ResourcesOptions* Instance;                 // the live table; nullptr outside a game scene
  static constexpr int Length = kResourceTypeCount;  // number of kinds (26)

  ResourcesOptions();

  std::vector<ResourceInfo> resourcesInfos;  // authored; the first row of a kind wins

  // The first row of that kind, or nullptr (no row: the caller decides; see ReportMissingRow).
  const ResourceInfo* GetResourceInfoByType(ResourceType type) const;
  // The row's colour; a kind without a row is reported once per table and reads as white.
  glm::vec4 ColorOf(ResourceType type) const;
  // Logs once per kind and table that data named a kind with no row ("<object>: ResourcesOptions has no row
  // for resource type X"); `who` names the caller (a plane, a pile, a save).
  void ReportMissingRow(ResourceType type, const char* who) const;

  void Awake() override;  // publishes Instance and checks the table: missing and repeated kinds are logged
  void OnDestroy() override;

 private:
  mutable std::bitset<kResourceTypeCount + 1> reported_;  // last bit: numbers outside the enumeration
};

}  // namespace game
