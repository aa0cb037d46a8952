#pragma once
// SaveSystem: typed records under string keys in the preferences store, with an index of the keys written
// through it. Ints, floats and texts are stored as themselves; any other T as the JSON text of its record,
// through SaveRecord<T> (specialise it next to the record: ToJson and FromJson).
//
// A stored record that does not parse loads as the default and is reported once per key; the stored text is
// left untouched, so nothing the player had is lost by reading it.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/ground/saving_type.h"

namespace game {

template <class T>
struct SaveRecord;  // static std::string ToJson(const T&); static bool FromJson(std::string_view, T&);

class SaveSystem {
 public:
  template <class T>
  static void Save(std::string_view key, const T& value) {
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int>)
      Backend().Save(key, SavedValue(static_cast<int32_t>(value)));
    else if constexpr (std::is_same_v<T, float>)
      Backend().Save(key, SavedValue(value));
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
      Backend().SaveText(key, std::string_view(value));
    else
      Backend().Save(key, SavedValue(SaveRecord<T>::ToJson(value)));
  }

  template <class T>
  static T Load(std::string_view key, const T& defaultValue) {
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int>)
      return std::get<int32_t>(Backend().Load(key, SavedValue(static_cast<int32_t>(defaultValue))));
    else if constexpr (std::is_same_v<T, float>)
      return std::get<float>(Backend().Load(key, SavedValue(defaultValue)));
    else if constexpr (std::is_same_v<T, std::string>)
      return std::get<std::string>(Backend().Load(key, SavedValue(defaultValue)));
    else {
      const std::string text = std::get<std::string>(Backend().Load(key, SavedValue(std::string())));
      if (text.empty()) return defaultValue;
      T value{};
      if (!SaveRecord<T>::FromJson(text, value)) {
        ReportUnreadable(key);
        return defaultValue;
      }
      return value;
    }
  }

  static bool HasKey(std::string_view key) { return Backend().HasKey(key); }
  static bool PeekText(std::string_view key, std::string_view& text) { return Backend().PeekText(key, text); }
  static void DeleteKey(std::string_view key) { Backend().DeleteKey(key); }
  static void DeleteAll() { Backend().DeleteAll(); }
  static std::string LoadRaw(std::string_view key) { return Backend().LoadRaw(key); }
  static void SaveRaw(std::string_view key, std::string_view value) { Backend().SaveRaw(key, value); }
  static std::vector<std::string> GetAllKeys() { return Backend().GetAllKeys(); }

  // The configured back end (SaveConfig's SavingBackend; a PreferencesSavingType unless configured).
  static ISavingType& Backend();
  // Tests and the configuration put a back end in place; nullptr goes back to the default.
  static void SetBackend(ISavingType* backend);

 private:
  static void ReportUnreadable(std::string_view key);
};

}  // namespace game
