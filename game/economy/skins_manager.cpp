/*
 * Keeps the open skins, the selected one and the progress to the next as one JSON text in the
 * preferences, and the chosen visual as an index under a key of its own. A skin setter loads the
 * whole record, changes one member and stores it all again. The configuration turns indexes into
 * asset names: the skin index picks an entry, the visual picks the variant inside it. Selecting a
 * skin or a visual stores first and calls the listeners afterwards, so they read the new choice.
 */
#include "game/economy/skins_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/config_check.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

// The indexes are positions in _skinsInGame, so reordering that list changes which skins an
// existing record means.
struct SaveData {
  std::vector<int> OpenedIndexes;
  float NextItemProgress = 0;
  int SelectedIndex = 0;
};

// Written whole at every change, its members in this order.
void Store(const SaveData& data) {
  // The ordered type keeps insertion order; plain json would sort the keys and put
  // NextItemProgress first.
  nlohmann::ordered_json json;
  json["OpenedIndexes"] = data.OpenedIndexes;
  json["NextItemProgress"] = data.NextItemProgress;
  json["SelectedIndex"] = data.SelectedIndex;
  Prefs().SetString(SkinsManager::kPrefsKey, json.dump());
}

// The start skin is both open and selected: a start index of 2 gives opened [2], progress 0,
// selected 2.
SaveData Fresh() {
  const int start = SkinsManager::Config().UnlockFromStartIndex;
  return SaveData{{start}, 0.0f, start};
}

// Read at every use rather than cached: the store is the one truth, also when a test swaps it.
SaveData Load() {
  const std::string_view text = Prefs().GetStringView(SkinsManager::kPrefsKey);
  // The first read also writes, so even a getter such as IsSkinOpen can create the record. From
  // then on a changed UnlockFromStartIndex no longer affects which skins this record holds open.
  if (text.empty()) {
    SaveData fresh = Fresh();
    Store(fresh);
    return fresh;
  }
  try {
    const auto json = nlohmann::json::parse(text);
    SaveData data;
    // A missing key or a wrong type throws from the same exception family as a parse error, so a
    // partly valid record is rejected as a whole.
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

bool Exists(int index) { return index >= 0 && index < SkinsManager::Config().SkinsCount(); }

}  // namespace

// ================================================ SkinsConfig ==============================================

std::optional<int> SkinsConfig::GetSkinIndex(std::string_view skin) const {
  // Looks through the variants of every visual, so all the looks of one entry give the same index.
  // If a name occurs in two entries, the earlier one wins.
  for (size_t i = 0; i < _skinsInGame.size(); ++i)
    for (const SkinDataByVisual& variant : _skinsInGame[i].SkinVariantsByVisual)
      if (variant.Skin == skin) return static_cast<int>(i);
  return std::nullopt;
}

std::string SkinsConfig::GetSkin(int index, std::string_view visual) const {
  // An empty string stands for both an index out of range and an entry with no variant for this
  // visual.
  if (index < 0 || index >= SkinsCount()) return {};
  for (const SkinDataByVisual& variant : _skinsInGame[static_cast<size_t>(index)].SkinVariantsByVisual)
    if (variant.Visual == visual) return variant.Skin;
  return {};
}

std::vector<std::string> SkinsConfig::GetAllSkins(std::string_view visual) const {
  std::vector<std::string> skins;
  // Entries without a look for the visual are left out, so a position in the result is not a skin
  // index: if only skins 0 and 2 have one, they land at 0 and 1.
  for (int i = 0; i < SkinsCount(); ++i)
    if (std::string skin = GetSkin(i, visual); !skin.empty()) skins.push_back(std::move(skin));
  return skins;
}

void SkinsConfig::CheckValues(ConfigCheck& check) {
  for (size_t i = 0; i < _skinsInGame.size(); ++i)
    if (_skinsInGame[i].SkinVariantsByVisual.empty())
      vl::LogError(check.file() + ": _skinsInGame[" + std::to_string(i) +
                   "].SkinVariantsByVisual: the skin has no looks; it shows nothing");
  // An empty list would make the upper bound -1, below the lower one. With three skins the start
  // index is held to 0..2.
  if (!_skinsInGame.empty()) check.Clamp("UnlockFromStartIndex", UnlockFromStartIndex, 0, SkinsCount() - 1);
}

// =============================================== SkinsManager ==============================================

const SkinsConfig& SkinsManager::Config() { return ObjectConfig::GetConfig<SkinsConfig>(); }

bool SkinsManager::IsSkinOpen(int index) {
  const SaveData data = Load();
  return std::find(data.OpenedIndexes.begin(), data.OpenedIndexes.end(), index) != data.OpenedIndexes.end();
}

// Compares how many skins are open, not which: three open indexes satisfy any count up to 3.
bool SkinsManager::IsAllSkinOpened(int count) { return static_cast<int>(Load().OpenedIndexes.size()) >= count; }

void SkinsManager::OpenSkin(int index) {
  SaveData data = Load();
  // Leaving early keeps a skin from being listed twice, which would inflate the size
  // IsAllSkinOpened compares.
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

int SkinsManager::SelectedSkinIndex() {
  const int stored = Load().SelectedIndex;
  // With no skins configured the stored value is returned as it is, because std::clamp needs an
  // upper bound no lower than 0. Otherwise a stored 7 among five skins gives the start skin, and
  // the record itself is not rewritten.
  if (Exists(stored) || Config().SkinsCount() == 0) return stored;
  // An edited preference, or a list shortened by an update: the start skin is shown instead.
  return std::clamp(Config().UnlockFromStartIndex, 0, Config().SkinsCount() - 1);
}

void SkinsManager::SetSelectedSkinIndex(int index) {
  if (!Exists(index)) {
    vl::LogError("SkinsManager: no skin " + std::to_string(index) + " to select (" +
                 std::to_string(Config().SkinsCount()) + " configured)");
    return;
  }
  SaveData data = Load();
  data.SelectedIndex = index;
  Store(data);
  CallbackList<const std::string&>& change = SelectedSkinChange();
  // Without listeners the name lookup, which loads the record again, is spared.
  if (change.Count() == 0) return;
  const std::string shown = ShownSkin();
  change.Invoke(shown);
}

std::string SkinsManager::ShownSkin() {
  // Scenes without skins (development levels, the test yards) show the vehicle as it is made.
  if (!vl::AssetDatabase::Global().Exists("Configs/SkinsConfig.json")) return {};
  return Config().GetSkin(SelectedSkinIndex(), VisualManager::SelectedVisual());
}

CallbackList<const std::string&>& SkinsManager::SelectedSkinChange() {
  static CallbackList<const std::string&> change;
  return change;
}

// =============================================== VisualManager =============================================

const VisualConfig& VisualManager::Config() { return ObjectConfig::GetConfig<VisualConfig>(); }

std::string VisualManager::SelectedVisual() {
  if (!vl::AssetDatabase::Global().Exists("Configs/VisualConfig.json")) return {};
  const VisualConfig& config = Config();
  // The default of -1 keeps "never chosen" apart from index 0, which is a real choice.
  const int index = Prefs().GetInt(kPrefsKey, -1);
  if (index >= 0 && index < static_cast<int>(config._allVisualVatiantsInGame.size()))
    return config._allVisualVatiantsInGame[static_cast<size_t>(index)];
  return config._selectedFromStart;  // -1, absent, or past the list
}

bool VisualManager::SetSelectedVisual(std::string_view visual) {
  const std::vector<std::string>& all = Config()._allVisualVatiantsInGame;
  const auto it = std::find(all.begin(), all.end(), visual);
  if (it == all.end()) {
    vl::LogError("виузал " + std::string(visual) + " не задан в конфигах как используемый в игре!");
    return false;
  }
  // The position in the list is stored, not the name, so reordering the configured visuals changes
  // what a saved choice means.
  Prefs().SetInt(kPrefsKey, static_cast<int>(it - all.begin()));
  const std::string selected(visual);
  OnChangeVisual().Invoke(selected);
  return true;
}

void VisualManager::NextVisual() {
  const std::vector<std::string>& all = Config()._allVisualVatiantsInGame;
  if (all.empty()) return;
  const auto it = std::find(all.begin(), all.end(), SelectedVisual());
  // Wraps round at the end: with three visuals, index 2 leads to (2 + 1) % 3 = 0. A current visual
  // that is not in the list leads to the first. With a single entry it selects itself again, and
  // the listeners still run.
  const size_t next = it == all.end() ? 0 : (static_cast<size_t>(it - all.begin()) + 1) % all.size();
  SetSelectedVisual(all[next]);
}

CallbackList<const std::string&>& VisualManager::OnChangeVisual() {
  // Built at the first call and shared by all callers, so subscribing does not depend on the order
  // in which static objects are initialized.
  static CallbackList<const std::string&> change;
  return change;
}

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
  vl::Record<VisualConfig>("VisualConfig")
      .Base<ObjectConfig>()
      .Field("_allVisualVatiantsInGame", &VisualConfig::_allVisualVatiantsInGame)
      .Field("_selectedFromStart", &VisualConfig::_selectedFromStart);
}

}  // namespace game
