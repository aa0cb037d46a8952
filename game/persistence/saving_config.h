#pragma once
// SavingConfig: where the scene snapshot lives: Path + "/" + FolderName + "/" + file name + "." + Format.
#include <filesystem>
#include <string>

#include "game/ground/object_config.h"

namespace game {

enum class ApplicationPathProvider {
  ApplicationPersistentDataPath,  // the player's data folder (--data-dir)
  ApplicationDataPath,            // the folder of the game's own data (data/)
};

struct SavingConfig : ObjectConfig {
  ApplicationPathProvider Path = ApplicationPathProvider::ApplicationPersistentDataPath;
  std::string FolderName = "Saves";
  std::string Format = "sav";

  // FolderName and Format come from data: a name that would leave the provider's folder is refused.
  void CheckValues(ConfigCheck& check) override;

  std::filesystem::path Root() const;       // the provider's folder; empty when none is known
  std::filesystem::path Directory() const;  // Root / FolderName; empty when no root is known
  std::filesystem::path GetFullPath(const std::string& fileName) const;  // Directory / fileName.Format
};

}  // namespace game
