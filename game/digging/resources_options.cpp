/*
 * Holds the sand table at run time: it fills in starting rows, checks the rows once the component
 * wakes, and answers lookups by kind. Lookups scan the list from the front, and ColorOf builds on
 * that scan with a logged fallback. Awake only logs what is wrong with the rows and changes none
 * of them, so callers still have to handle a missing kind.
 */
#include "game/digging/resources_options.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

ResourcesOptions* ResourcesOptions::Instance = nullptr;

ResourcesOptions::ResourcesOptions() {
  // The rows a table has before data replaces them: every coin value 1, colours unset.
  const struct {
    ResourceType type;
    float slowdown;
  } defaults[] = {{ResourceType::LIGHT_BIEGE, 0.35f}, {ResourceType::YELLOW, 0.2f},
                  {ResourceType::PINK, 0.35f},        {ResourceType::PURPLE, 0.35f},
                  {ResourceType::ORANGE, 0.35f},      {ResourceType::BLUE, 0.35f},
                  {ResourceType::LIGHT_BLUE, 0.35f},  {ResourceType::CYAN, 0.35f}};
  resourcesInfos.reserve(Length);
  for (const auto& d : defaults) resourcesInfos.push_back({d.type, d.slowdown, 1, glm::vec4(0.0f)});
}

// The pointer refers into resourcesInfos, so it dangles once that vector is reallocated or its
// rows replaced.
const ResourceInfo* ResourcesOptions::GetResourceInfoByType(ResourceType type) const {
  for (const ResourceInfo& info : resourcesInfos)
    if (info.resType == type) return &info;
  return nullptr;
}

glm::vec4 ResourcesOptions::ColorOf(ResourceType type) const {
  // A row with its colour unset still counts as found: it gives transparent black, unreported, not
  // white.
  if (const ResourceInfo* info = GetResourceInfoByType(type)) return info->Color;
  ReportMissingRow(type, "ResourcesOptions.ColorOf");
  return glm::vec4(1.0f);
}

void ResourcesOptions::ReportMissingRow(ResourceType type, const char* who) const {
  // Each known kind has its own bit; all unknown numbers share the last one, so after 99 is
  // logged, 120 stays silent.
  const size_t bit = IsKnownResourceType(type) ? static_cast<size_t>(type) : kResourceTypeCount;
  if (reported_.test(bit)) return;
  reported_.set(bit);
  vl::LogError(std::string(who) + ": ResourcesOptions '" + gameObject().name() +
               "' has no row for resource type " + std::string(ResourceTypeName(type)) + " (" +
               std::to_string(static_cast<int32_t>(type)) + ")");
}

void ResourcesOptions::Awake() {
  Instance = this;
  std::bitset<kResourceTypeCount> seen;
  for (size_t i = 0; i < resourcesInfos.size(); ++i) {
    const ResourceType t = resourcesInfos[i].resType;
    // Must come before seen is touched: bitset test and set throw on an index out of range.
    if (!IsKnownResourceType(t)) {
      vl::LogError("ResourcesOptions '" + gameObject().name() + "': resourcesInfos[" + std::to_string(i) +
                   "]: " + std::to_string(static_cast<int32_t>(t)) + " is not a resource type");
      continue;
    }
    if (seen.test(static_cast<size_t>(t)))
      vl::LogWarning("ResourcesOptions '" + gameObject().name() + "': resourcesInfos[" + std::to_string(i) +
                     "]: a second row for " + std::string(ResourceTypeName(t)) + " is never read");
    seen.set(static_cast<size_t>(t));
  }
  // With just the eight default rows, this logs 18 of the 26 kinds.
  for (int i = 0; i < kResourceTypeCount; ++i)
    if (!seen.test(static_cast<size_t>(i)))
      vl::LogError("ResourcesOptions '" + gameObject().name() + "': no row for resource type " +
                   std::string(ResourceTypeName(static_cast<ResourceType>(i))));
}

void ResourcesOptions::OnDestroy() {
  // A table that woke later may have taken over Instance, and destroying this one must not clear
  // it.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(ResourcesOptions) {
  vl::Record<ResourceInfo>("ResourceInfo")
      .Field("resType", &ResourceInfo::resType)
      .Field("digSlowdownValue", &ResourceInfo::digSlowdownValue)
      .Field("coinsCount", &ResourceInfo::coinsCount)
      .Field("Color", &ResourceInfo::Color);
  vl::ComponentClass<ResourcesOptions>("ResourcesOptions")
      .Field("resourcesInfos", &ResourcesOptions::resourcesInfos);
}

}  // namespace game
