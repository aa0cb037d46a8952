#pragma once
// ISavingType: the back end of SaveSystem. Values are ints, floats or texts; records arrive as JSON text.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

using SavedValue = std::variant<int32_t, float, std::string>;

class ISavingType {
 public:
  virtual ~ISavingType() = default;
  // Stores the value by its kind, then records the key in the key index if it is not there yet.
  virtual void Save(std::string_view key, const SavedValue& value) = 0;
  // The same for a text, which a back end may store without making a SavedValue (no copy of the text).
  virtual void SaveText(std::string_view key, std::string_view text) {
    Save(key, SavedValue(std::string(text)));
  }
  // The stored value when it is of the default's kind; the default when absent or of another kind.
  virtual SavedValue Load(std::string_view key, const SavedValue& defaultValue) = 0;
  // The stored text itself, without a copy, valid until the key is next written; false when the key holds
  // no text or the back end cannot lend it (callers then Load). Lets a once-a-second reader skip the copy.
  virtual bool PeekText(std::string_view key, std::string_view& text) {
    (void)key;
    (void)text;
    return false;
  }
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;  // and marks its index entry deleted
  virtual void DeleteAll() = 0;
  virtual std::string LoadRaw(std::string_view key) = 0;  // the value as text, whatever its kind
  virtual void SaveRaw(std::string_view key, std::string_view value) = 0;  // narrowest kind; not indexed
  virtual std::vector<std::string> GetAllKeys() = 0;  // indexed, not deleted, in slot order
};

}  // namespace game
