#pragma once
// ObjectConfig: the base of the game's configuration assets, "Configs/<ClassName>.json" in the data folder,
// loaded on first use and cached for the process. A missing asset, or one of another kind, is fatal with
// the message "Имя конфига <class> занято не конфигом".
#include <string>

#include "engine/assets/config_store.h"

namespace game {

class ConfigCheck;

class ObjectConfig {
 public:
  virtual ~ObjectConfig() = default;

  // Called once as the asset is read: clamps what cannot work, or refuses it (see ConfigCheck).
  virtual void CheckValues(ConfigCheck& check) {}

  // The cached asset, read-only: what the game changes at run time lives on the component that owns it.
  template <class T>
  static const T& GetConfig() {
    return vl::ConfigStore::Global().Load<T>();
  }
  // Tells the configuration store what counts as a configuration asset and the fixed fatal message.
  static void InstallInto(vl::ConfigStore& store);
  static std::string WrongKindMessage(const std::string& className);
};

}  // namespace game
