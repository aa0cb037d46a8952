#pragma once
// The least of the skins (a later part builds them whole): the skins configuration's numbering and the
// opened skins with the progress toward the next one, which the skin rewards use. Skins are named by their
// SkinData asset name here; visual variants only group them.
//
//   SkinsConfig   "Configs/SkinsConfig.json": UnlockFromStartIndex, UnlockSkinForCompleteLevelPercent,
//                 _skinsInGame (one SkinInfo per skin number, each a list of {Visual, Skin} pairs)
//   SkinsManager  the record {"OpenedIndexes":[...],"NextItemProgress":p,"SelectedIndex":i} under "SKINS"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

class SkinsManager {
 public:
  static constexpr std::string_view kPrefsKey = "SKINS";

  static const SkinsConfig& Config();
  static bool IsSkinOpen(int index);
  static void OpenSkin(int index);  // adds it to the opened list unless present
  static float NextSkinProgress();
  static void SetNextSkinProgress(float value);
  static int SelectedSkinIndex();
};

}  // namespace game
