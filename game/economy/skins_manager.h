#pragma once
// Skins and visual variants. Skins are numbered; each number has one look per visual variant (a global look
// of the game), so the skin shown is the pair (selected skin number, selected visual variant). Skins are
// named by their SkinData asset name; a visual variant by its VisualData name.
//
//   SkinsConfig    "Configs/SkinsConfig.json": UnlockFromStartIndex, UnlockSkinForCompleteLevelPercent,
//                  _skinsInGame (one SkinInfo per skin number, each a list of {Visual, Skin} pairs)
//   SkinsManager   the record {"OpenedIndexes":[...],"NextItemProgress":p,"SelectedIndex":i} under "SKINS";
//                  a stored selection that names no configured skin is read as the start skin
//   VisualConfig   "Configs/VisualConfig.json": _allVisualVatiantsInGame (names, in order), _selectedFromStart
//   VisualManager  the selected variant's index under "SELECTED_VISUAL_VARIANT" (-1 or absent: the start
//                  variant; an index past the list is read as the start variant too)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ground/events/callback_list.h"
#include "game/ground/object_config.h"

namespace game {

struct SkinDataByVisual {
  std::string Visual;  // the visual variant's name
  std::string Skin;    // the SkinData asset's name
};

struct SkinInfo {
  std::vector<SkinDataByVisual> SkinVariantsByVisual;
};

struct SkinsConfig : ObjectConfig {
  int UnlockFromStartIndex = 0;                 // the skin number open and selected on a fresh install
  float UnlockSkinForCompleteLevelPercent = 0;  // progress one NextSkinLevelProgressReward adds
  std::vector<SkinInfo> _skinsInGame;

  int SkinsCount() const { return static_cast<int>(_skinsInGame.size()); }
  // The first skin number whose variants hold `skin` (under any visual); empty when none does.
  std::optional<int> GetSkinIndex(std::string_view skin) const;
  // The skin of that number for that visual; empty for a number or a visual it does not have ("visual").
  std::string GetSkin(int index, std::string_view visual) const;
  // For every skin number in order, its skin for that visual (numbers without one are left out).
  std::vector<std::string> GetAllSkins(std::string_view visual) const;
  // Skins without looks and a start skin past the list are named in the log as the asset is read.
  void CheckValues(ConfigCheck& check) override;
};

class SkinsManager {
 public:
  static constexpr std::string_view kPrefsKey = "SKINS";

  static const SkinsConfig& Config();
  static bool IsSkinOpen(int index);
  static bool IsAllSkinOpened(int count);  // at least `count` skins open
  static void OpenSkin(int index);         // adds it to the opened list unless present
  static float NextSkinProgress();
  static void SetNextSkinProgress(float value);
  static int SelectedSkinIndex();  // the stored selection, clamped to the configured skins
  // Stores it (a number past the configured skins is refused with a log line) and, when anyone listens,
  // raises SelectedSkinChange with the skin now shown.
  static void SetSelectedSkinIndex(int index);
  // GetSkin(SelectedSkinIndex, the selected visual); empty where the data has no skins at all.
  static std::string ShownSkin();
  static CallbackList<const std::string&>& SelectedSkinChange();
};

struct VisualConfig : ObjectConfig {
  std::vector<std::string> _allVisualVatiantsInGame;
  std::string _selectedFromStart;
};

class VisualManager {
 public:
  static constexpr const char* kPrefsKey = "SELECTED_VISUAL_VARIANT";
  static const VisualConfig& Config();
  static std::string SelectedVisual();
  // Stores the variant's index and raises OnChangeVisual; a variant not in the list is a failure that names
  // it (logged, nothing changed).
  static bool SetSelectedVisual(std::string_view visual);
  static void NextVisual();  // the one after the current, wrapping (also from one not in the list)
  static CallbackList<const std::string&>& OnChangeVisual();
};

}  // namespace game
