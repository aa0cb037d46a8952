/*
 * Gives each sand kind its text name and registers the enumeration under those same names, both
 * from one table indexed by the enum's value.
 */
#include "game/digging/resource_type.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/registry.h"

namespace game {
namespace {
// Order matters: an entry's position is its enum value, so PINK_2 (12) is the thirteenth. A
// swapped pair would still compile and mislabel both kinds.
constexpr std::array<std::string_view, kResourceTypeCount> kNames = {
    "YELLOW",   "LIGHT_YELLOW", "PINK",          "PURPLE",     "ORANGE",         "BLUE",     "LIGHT_BLUE",
    "CYAN",     "LIGHT_BIEGE",  "LIGHT_BIEGE_2", "YELLOW_2",   "LIGHT_YELLOW_2", "PINK_2",   "PURPLE_2",
    "ORANGE_2", "BLUE_2",       "CYAN_2",        "CLEAN_SAND", "LIGHT_BIEGE_3",  "YELLOW_3", "LIGHT_YELLOW_3",
    "PINK_3",   "PURPLE_3",     "ORANGE_3",      "BLUE_3",     "CYAN_3"};
}  // namespace

// The range check comes before the indexing, since a number cast to the enum may lie outside the
// table.
std::string_view ResourceTypeName(ResourceType type) {
  return IsKnownResourceType(type) ? kNames[static_cast<size_t>(type)] : std::string_view("?");
}

VL_REGISTER(ResourceType) {
  vl::EnumInfo info;  // from the one table above, so names and numbers cannot drift apart
  info.name = "ResourceType";
  for (int i = 0; i < kResourceTypeCount; ++i) info.values.emplace_back(std::string(kNames[i]), i);
  vl::TypeRegistry::Get().AddEnum(typeid(ResourceType), std::move(info));
}

}  // namespace game
