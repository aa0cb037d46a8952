#pragma once
// The back end of SaveSystem over the preferences store, with the key index:
//   "ss.keysCount"  int     slots ever assigned
//   "ss.{n}"        string  the key in slot n
//   "ss i.{key}"    int     the slot of key; -1 once deleted through the facade (slots are never reused)
#include <optional>

#include "game/ground/saving_type.h"

namespace game {

class PreferencesSavingType final : public ISavingType {
 public:
  void Save(std::string_view key, const SavedValue& value) override;
  void SaveText(std::string_view key, std::string_view text) override;
  SavedValue Load(std::string_view key, const SavedValue& defaultValue) override;
  bool PeekText(std::string_view key, std::string_view& text) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;  // everything, the index included; the cached count stays
  std::string LoadRaw(std::string_view key) override;
  void SaveRaw(std::string_view key, std::string_view value) override;
  std::vector<std::string> GetAllKeys() override;

 private:
  void Index(std::string_view key);  // gives key a slot unless it has one
  int KeysCount();
  void SetKeysCount(int count);
  std::optional<int> keysCount_;  // read once from "ss.keysCount", then kept with every change
};

}  // namespace game
