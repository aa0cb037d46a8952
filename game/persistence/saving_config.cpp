/*
 * Turns the configured provider, folder and extension into the snapshot's path, and refuses
 * unsuitable names when the values are checked. Root picks the base folder, Directory adds
 * FolderName and GetFullPath adds the file name. Each passes an empty path on, so a caller needs
 * to test only the final result.
 */
#include "game/persistence/saving_config.h"

#include "engine/assets/asset_database.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/storage/data_folder.h"
#include "game/ground/config_check.h"

namespace game {

void SavingConfig::CheckValues(ConfigCheck& check) {
  // An empty reason means the name is accepted.
  if (const std::string why = vl::UnsafeRelativeName(FolderName, true); !why.empty())
    check.Refuse("FolderName",
                 "\"" + FolderName + "\" " + why + ": the save folder must lie inside the data folder");
  if (const std::string why = vl::UnsafeRelativeName(Format, false); !why.empty())
    check.Refuse("Format", "\"" + Format + "\" " + why + ": the extension must be a plain name");
}

std::filesystem::path SavingConfig::Root() const {
  if (Path == ApplicationPathProvider::ApplicationDataPath) return vl::AssetDatabase::Global().root();
  vl::Engine* engine = vl::Engine::Instance();
  const vl::DataFolder* folder = engine ? engine->Get<vl::DataFolder>() : nullptr;
  return folder ? folder->path() : std::filesystem::path();
}

std::filesystem::path SavingConfig::Directory() const {
  const std::filesystem::path root = Root();
  // Joining onto an empty root would give a relative path such as Saves, which resolves against
  // the working directory.
  return root.empty() ? root : root / FolderName;
}

std::filesystem::path SavingConfig::GetFullPath(const std::string& fileName) const {
  const std::filesystem::path dir = Directory();
  // The extension is appended as text, so a dot in the name survives: SaveData.old becomes
  // SaveData.old.sav.
  return dir.empty() ? dir : dir / (fileName + "." + Format);
}

VL_REGISTER(SavingConfig) {
  vl::RegisterEnum<ApplicationPathProvider>(
      "ApplicationPathProvider",
      {{"ApplicationPersistentDataPath", ApplicationPathProvider::ApplicationPersistentDataPath},
       {"ApplicationDataPath", ApplicationPathProvider::ApplicationDataPath}});
  vl::Record<SavingConfig>("SavingConfig")
      .Base<ObjectConfig>()
      .Field("Path", &SavingConfig::Path)
      .Field("FolderName", &SavingConfig::FolderName)
      .Field("Format", &SavingConfig::Format);
}

}  // namespace game
