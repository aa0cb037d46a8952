/*
 * Keeps the player's skin state as one JSON record in the preferences and numbers skins by their
 * place in the configuration. Every query loads the record and every change is a load, an edit and
 * a store of the whole, so no copy in memory can go stale. An empty store is filled from the
 * configuration on first use, even when that use is only a query.
 */
#include "game/economy/skins_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/toolkit/prefs.h"

namespace game {

namespace {

struct SaveData {
  std::vector<int> OpenedIndexes;
  float NextItemProgress = 0;
  int SelectedIndex = 0;
};

// Written whole at every change, its members in this order.
void Store(const SaveData& data) {
  // The ordered variant keeps insertion order; plain nlohmann::json would sort the keys.
  nlohmann::ordered_json json;
  json["OpenedIndexes"] = data.OpenedIndexes;
  json["NextItemProgress"] = data.NextItemProgress;
  json["SelectedIndex"] = data.SelectedIndex;
  Prefs().SetString(SkinsManager::kPrefsKey, json.dump());
}

// The start skin is both opened and selected: with UnlockFromStartIndex 2 the record is [2],
// progress 0, selected 2.
SaveData Fresh() {
  const int start = SkinsManager::Config().UnlockFromStartIndex;
  return SaveData{{start}, 0.0f, start};
}

// Read at every use rather than cached: the store is the one truth, also when a test swaps it.
SaveData Load() {
  const std::string_view text = Prefs().GetStringView(SkinsManager::kPrefsKey);
  if (text.empty()) {
    SaveData fresh = Fresh();
    Store(fresh);
    return fresh;
  }
  try {
    const auto json = nlohmann::json::parse(text);
    SaveData data;
    // at() throws on a missing member and get() on a wrong type; both land in the catch below, so
    // a partly filled record is never returned.
    data.OpenedIndexes = json.at("OpenedIndexes").get<std::vector<int>>();
    data.NextItemProgress = json.at("NextItemProgress").get<float>();
    data.SelectedIndex = json.at("SelectedIndex").get<int>();
    return data;
  } catch (const nlohmann::json::exception& e) {
    // Left as it is: a later change rewrites it, nothing is thrown away before then.
    vl::LogError(std::string("preferences \"SKINS\": not a skins record (") + e.what() +
                 "); read as a fresh install");
    return Fresh();
  }
}

}  // namespace

std::optional<int> SkinsConfig::GetSkinIndex(std::string_view skin) const {
  // The result is the outer position, whichever variant matched: if entry 0 holds A and B and
  // entry 1 holds C, then B gives 0 and C gives 1.
  for (size_t i = 0; i < _skinsInGame.size(); ++i)
    for (const SkinDataByVisual& variant : _skinsInGame[i].SkinVariantsByVisual)
      if (variant.Skin == skin) return static_cast<int>(i);
  return std::nullopt;
}

const SkinsConfig& SkinsManager::Config() { return ObjectConfig::GetConfig<SkinsConfig>(); }

bool SkinsManager::IsSkinOpen(int index) {
  const SaveData data = Load();
  return std::find(data.OpenedIndexes.begin(), data.OpenedIndexes.end(), index) != data.OpenedIndexes.end();
}

void SkinsManager::OpenSkin(int index) {
  SaveData data = Load();
  // Keeps the list free of duplicates, and an already open skin costs no write.
  if (std::find(data.OpenedIndexes.begin(), data.OpenedIndexes.end(), index) != data.OpenedIndexes.end())
    return;
  data.OpenedIndexes.push_back(index);
  Store(data);
}

float SkinsManager::NextSkinProgress() { return Load().NextItemProgress; }

void SkinsManager::SetNextSkinProgress(float value) {
  SaveData data = Load();
  data.NextItemProgress = value;
  Store(data);
}

int SkinsManager::SelectedSkinIndex() { return Load().SelectedIndex; }

VL_REGISTER(SkinsConfig) {
  vl::Record<SkinDataByVisual>("SkinDataByVisual")
      .Field("Visual", &SkinDataByVisual::Visual)
      .Field("Skin", &SkinDataByVisual::Skin);
  vl::Record<SkinInfo>("SkinInfo").Field("SkinVariantsByVisual", &SkinInfo::SkinVariantsByVisual);
  vl::Record<SkinsConfig>("SkinsConfig")
      .Base<ObjectConfig>()
      .Field("UnlockFromStartIndex", &SkinsConfig::UnlockFromStartIndex)
      .Field("UnlockSkinForCompleteLevelPercent", &SkinsConfig::UnlockSkinForCompleteLevelPercent)
      .Field("_skinsInGame", &SkinsConfig::_skinsInGame);
}

}  // namespace game
